#include "menu/MenuId.h"

namespace {
struct MenuEntry {
    MenuId menu;
    const char16_t *name; // said before "メニューです" when the menu opens
};

// In menu-number order.
constexpr MenuEntry Menus[] = {
    {MenuId::Main, u"メイン"},
    {MenuId::Categories, u"カテゴリー選択"},
    {MenuId::ThreadBookmarks, u"ブックマーク選択"},
    {MenuId::BoardBookmarks, u"板ブックマーク選択"},
    {MenuId::Options, u"オプション設定"},
    {MenuId::HelpTopics, u"ヘルプ"},
    {MenuId::Exit, u"終了"},
    {MenuId::ExitChoice, u"終了方法選択"},
    {MenuId::VoiceOptions, u"音声設定"},
    {MenuId::ReadingItems, u"読み上げ項目設定"},
    {MenuId::ExitMode, u"終了方法設定"},
    {MenuId::SwapLeftRight, u"左右キー反転設定"},
    {MenuId::ScreenReaderUse, u"スクリーンリーダ併用設定"},
    {MenuId::LowVision, u"弱視向け設定"},
    {MenuId::ProxyUse, u"プロキシ使用設定"},
    {MenuId::ProxySettings, u"プロキシ設定"},
    {MenuId::HomePage, u"作者のホームページ"},
    {MenuId::DeleteThreadBookmark, u"ブックマーク削除"},
    {MenuId::DeleteBoardBookmark, u"板ブックマーク削除"},
    {MenuId::Volume, u"ボリューム設定"},
    {MenuId::Speed, u"スピード設定"},
    {MenuId::Pitch, u"ピッチ設定"},
    {MenuId::SpeechEngine, u"SAPI音声エンジン切替"},
    {MenuId::ReadName, u"名前読み上げ設定"},
    {MenuId::ReadMail, u"メール欄読み上げ設定"},
    {MenuId::ReadDate, u"日時読み上げ設定"},
    {MenuId::ReadAsciiArt, u"アスキーアート読み上げ設定"},
    {MenuId::ReadId, u"ID読み上げ設定"},
    {MenuId::ReadHost, u"リモートホスト読み上げ設定"},
    {MenuId::ReadNumber, u"メッセージ番号読み上げ設定"},
    {MenuId::FontSize, u"フォントサイズ設定"},
    {MenuId::Colors, u"色設定"},
    {MenuId::WindowSize, u"画面サイズ設定"},
    {MenuId::Boards, u"板選択"},
    {MenuId::Threads, u"スレッド選択"},
    {MenuId::Reading, u"読み上げ"},
    {MenuId::SearchResults, u"検索結果"},
    {MenuId::HelpSubtopics, u"ヘルプサブ"},
    {MenuId::HelpReading, u"ヘルプ読み上げ"},
};

constexpr bool inNumberOrder()
{
    int n = 0;
    for (const MenuEntry &entry : Menus) {
        if (menuNumber(entry.menu) != n++)
            return false;
    }
    return n == MenuCount;
}
static_assert(inNumberOrder(), "the menu table lists every menu once, in number order");
} // namespace

QString menuName(MenuId menu)
{
    const int n = menuNumber(menu);
    return n >= 0 && n < MenuCount ? QString::fromUtf16(Menus[n].name) : QString();
}
