#pragma once

#include <QString>

// The spoken menus. Each value is the menu's number: its place in the menu-name list, the
// number the help topics and the keys use.
enum class MenuId : int {
    None = -1, // before the first menu
    Back = None, // passed to setMenu: back one menu
    Main = 0,
    Categories = 1,
    ThreadBookmarks = 2,
    BoardBookmarks = 3,
    Options = 4,
    HelpTopics = 5,
    Exit = 6, // a name only, never entered
    ExitChoice = 7,
    VoiceOptions = 8,
    ReadingItems = 9,
    ExitMode = 10,
    SwapLeftRight = 11,
    ScreenReaderUse = 12,
    LowVision = 13,
    ProxyUse = 14,
    ProxySettings = 15, // a name only: the item opens a dialog
    HomePage = 16,      // a name only: the item opens a page
    DeleteThreadBookmark = 17,
    DeleteBoardBookmark = 18,
    Volume = 19,
    Speed = 20,
    Pitch = 21,
    SpeechEngine = 22,
    ReadName = 23,
    ReadMail = 24,
    ReadDate = 25,
    ReadAsciiArt = 26,
    ReadId = 27,
    ReadHost = 28,
    ReadNumber = 29,
    FontSize = 30,
    Colors = 31,
    WindowSize = 32,
    Boards = 33,
    Threads = 34,
    Reading = 35,
    SearchResults = 36,
    HelpSubtopics = 37,
    HelpReading = 38,
    KanjiReading = 39, // item 5 of the voice options
    OrcaUse = 40, // item 10 of the options
};

constexpr int MenuCount = 41;

constexpr int menuNumber(MenuId menu) { return static_cast<int>(menu); }

// The menu's spoken name; empty for MenuId::None.
QString menuName(MenuId menu);
// The menu's fixed items as a comma text whose element 0 is empty; empty when its items are
// built from the boards, bookmarks, settings or help.
QString menuItems(MenuId menu);
// The menu a group menu's item 1 opens; item k opens menuInRow(firstSubmenu(menu), k).
// MenuId::None for a menu whose items open no menus.
MenuId firstSubmenu(MenuId menu);

// Item k (from 1) of a group menu whose items open menus in a row starting at `first`.
constexpr MenuId menuInRow(MenuId first, int k) { return static_cast<MenuId>(menuNumber(first) + k - 1); }
