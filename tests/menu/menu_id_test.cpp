/*
 * These tests check that menuName gives, for each MenuId number from 0 to MenuCount - 1, the
 * matching element of a fixed spoken-name list, and gives an empty name for None. They also check
 * that some named menus keep fixed numbers in menuNumber, and spot-check menuInRow.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "menu/MenuId.h"

namespace {

// The menu names as one comma text, element k naming menu k: what the program has always spoken.
const QString SpokenNames = QStringLiteral(
    "メイン,カテゴリー選択,ブックマーク選択,板ブックマーク選択,オプション設定,ヘルプ,終了,終了方法選択,音声設定,"
    "読み上げ項目設定,終了方法設定,左右キー反転設定,スクリーンリーダ併用設定,弱視向け設定,プロキシ使用設定,プロキシ設定,"
    "作者のホームページ,ブックマーク削除,板ブックマーク削除,ボリューム設定,スピード設定,ピッチ設定,SAPI音声エンジン切替,"
    "名前読み上げ設定,メール欄読み上げ設定,日時読み上げ設定,アスキーアート読み上げ設定,ID読み上げ設定,"
    "リモートホスト読み上げ設定,メッセージ番号読み上げ設定,フォントサイズ設定,色設定,画面サイズ設定,板選択,スレッド選択,"
    "読み上げ,検索結果,ヘルプサブ,ヘルプ読み上げ,漢字読み上げ設定,Orca併用設定");

TEST(MenuIdTest, EachMenuSpeaksTheNameOfItsNumber)
{
    const QStringList names = SpokenNames.split(QLatin1Char(','));
    // A list longer or shorter than MenuCount would shift every name, so the count is asserted
    // before any comparison.
    ASSERT_EQ(names.size(), MenuCount);
    for (int n = 0; n < MenuCount; ++n)
        EXPECT_EQ(menuName(static_cast<MenuId>(n)), names[n]) << "menu " << n;
    EXPECT_TRUE(menuName(MenuId::None).isEmpty());
}

TEST(MenuIdTest, NamedMenusKeepTheirNumbers)
{
    struct Row {
        MenuId menu;
        int number;
    };
    // Each row pairs a menu with the position of its name in SpokenNames: 5 is the help menu and
    // 35 the reading menu.
    for (const Row &r : {Row{MenuId::Main, 0}, Row{MenuId::HelpTopics, 5}, Row{MenuId::ExitChoice, 7},
                         Row{MenuId::Volume, 19}, Row{MenuId::Pitch, 21}, Row{MenuId::Threads, 34},
                         Row{MenuId::Reading, 35}, Row{MenuId::HelpReading, 38}})
        EXPECT_EQ(menuNumber(r.menu), r.number) << qPrintable(menuName(r.menu));
    // Row 1 gives back the menu passed in.
    EXPECT_EQ(menuInRow(MenuId::VoiceOptions, 1), MenuId::VoiceOptions);
    EXPECT_EQ(menuInRow(MenuId::ReadName, 7), MenuId::ReadNumber);
}

} // namespace
