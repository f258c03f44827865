/*
 * Holds one row per menu, in menu-number order, with its spoken name, its fixed items if it has
 * any, and the first menu of the row its items open. The lookups index the table by menuNumber and
 * give empty text or MenuId::None for a number outside 0 to MenuCount-1, such as MenuId::None
 * itself. A compile-time check proves that the table lists every menu once and in order, so row n
 * always describes menu n.
 */
#include "menu/MenuId.h"

namespace {
struct MenuEntry {
    MenuId menu;
    const char16_t *name; // said before "メニューです" when the menu opens
    // Fixed items as a comma text whose element 0 is empty; null when they come from elsewhere.
    const char16_t *items = nullptr;
    // Item k opens the k-th menu of a row starting here; None when the items open no menus.
    MenuId firstSubmenu = MenuId::None;
};

// In menu-number order.
constexpr MenuEntry Menus[] = {
    {MenuId::Main, u"メイン", u",カテゴリー選択(C),ブックマーク選択(B),板ブックマーク選択(I),オプション設定(O),ヘルプ,終了(Q)",
     MenuId::Categories},
    {MenuId::Categories, u"カテゴリー選択"},
    {MenuId::ThreadBookmarks, u"ブックマーク選択"},
    {MenuId::BoardBookmarks, u"板ブックマーク選択"},
    {MenuId::Options, u"オプション設定",
     u",音声設定,読み上げ項目設定,終了方法設定,左右キー反転設定,スクリーンリーダ併用設定,弱視向け設定,プロキシ使用設定,"
     u"プロキシ設定,作者のホームページ,Orca併用設定",
     MenuId::VoiceOptions},
    {MenuId::HelpTopics, u"ヘルプ"},
    {MenuId::Exit, u"終了"},
    {MenuId::ExitChoice, u"終了方法選択", u",プログラムのみ終了する,パソコンの電源を切る"},
    {MenuId::VoiceOptions, u"音声設定", u",ボリューム設定(V),スピード設定(S),ピッチ設定(P),SAPI音声エンジン切替,漢字読み上げ設定",
     MenuId::Volume},
    {MenuId::ReadingItems, u"読み上げ項目設定",
     u",名前読み上げ設定,メール読み上げ設定,日時読み上げ設定,アスキーアート読み上げ設定,ID読み上げ設定,"
     u"リモートホスト読み上げ設定,メッセージ番号読み上げ設定",
     MenuId::ReadName},
    {MenuId::ExitMode, u"終了方法設定"},
    {MenuId::SwapLeftRight, u"左右キー反転設定"},
    {MenuId::ScreenReaderUse, u"スクリーンリーダ併用設定"},
    {MenuId::LowVision, u"弱視向け設定", u",フォントサイズ設定,色設定,画面サイズ設定", MenuId::FontSize},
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
    {MenuId::FontSize, u"フォントサイズ設定", u",8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72"},
    {MenuId::Colors, u"色設定"},
    {MenuId::WindowSize, u"画面サイズ設定"},
    {MenuId::Boards, u"板選択"},
    {MenuId::Threads, u"スレッド選択"},
    {MenuId::Reading, u"読み上げ"},
    {MenuId::SearchResults, u"検索結果"},
    {MenuId::HelpSubtopics, u"ヘルプサブ"},
    {MenuId::HelpReading, u"ヘルプ読み上げ"},
    {MenuId::KanjiReading, u"漢字読み上げ設定"},
    {MenuId::OrcaUse, u"Orca併用設定", u",Orcaにこのウィンドウを読ませない,Orcaにこのウィンドウを読ませる"},
};

constexpr bool inNumberOrder()
{
    // Row n must hold menu number n, and the count must end at MenuCount, so a missing, extra,
    // repeated or misplaced row stops the build.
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
    // For MenuId::None, n is -1, so the name is empty.
    return n >= 0 && n < MenuCount ? QString::fromUtf16(Menus[n].name) : QString();
}

QString menuItems(MenuId menu)
{
    const int n = menuNumber(menu);
    // Also empty for a menu whose items pointer is null, because its items are built elsewhere.
    return n >= 0 && n < MenuCount && Menus[n].items ? QString::fromUtf16(Menus[n].items) : QString();
}

MenuId firstSubmenu(MenuId menu)
{
    const int n = menuNumber(menu);
    // Main's row starts at Categories (1), so its item 4 opens menu 1 + 4 - 1 = 4, Options.
    return n >= 0 && n < MenuCount ? Menus[n].firstSubmenu : MenuId::None;
}
