#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "board/BoardList.h"
#include "board/BookmarkItaList.h"
#include "board/BookmarkList.h"
#include "board/LogManager.h"
#include "board/ThreadData.h"
#include "board/ThreadList.h"
#include "menu/MenuId.h"
#include "text/PreparedMessage.h"

class HttpClient;
struct PostLimits;
class NetworkProbe;
class UserSettings;
class ConfigStore;
class HelpMenu;
class MainWindowPort;
class MessageBoxPort;
class OrcaSettings;
class ScreenReaders;
class Speech;
class Sound;
class SpeechControl;
class UrlOpener;

// Everything the voice menu works with; owned by the program's root object.
struct VoiceMenuContext {
    UserSettings &settings;
    ConfigStore &config;
    Speech &speech;
    HelpMenu &help;
    MainWindowPort &view;
    MessageBoxPort &messages;
    ScreenReaders &screenReaders;
    UrlOpener &urlOpener;
    Sound &sound;
    HttpClient &web;
    NetworkProbe &inet;
    QString workdir;
    QString helpPath;  // "help.txt" as found in the working or data folder
    QString homePage;  // address opened by the options menu's last item
    QString soundDir;  // folder holding "ir_begin.wav"
    QString boardListUrl; // board-menu address for this run only; empty: the stored one
    OrcaSettings *orca = nullptr; // null: Orca's settings cannot be changed from here
};

// The spoken menu: one menu (MenuId) at a time, its items and the current index.
class VoiceMenu {
public:
    static const QString UserAgent; // "Monazilla/1.00 Talvoro/<version>"
    // Said in place of (or after) the announcement of a save that did not happen.
    static const QString SaveFailed;
    // Said once at start when no file can be made in the working folder; its path follows.
    static const QString Unwritable;
    static const QString NoItemSelected; // a command that needs an item, with none selected
    static constexpr int TimeoutMs = 30000;
    static const QString AddBoardCaption; // the line-edit dialog that asks for a board to add

    explicit VoiceMenu(const VoiceMenuContext &ctx);
    ~VoiceMenu();

    // Navigation
    bool initialize();
    // Selects the stored speech engine when it could be chosen only once every engine is listed
    // (see SpeechControl::listsMoreEngines); called after the greeting.
    void selectStoredEngine();
    // Why Initialize failed, for standard error (a board list: its address and the reason).
    QString startFailure() const { return m_start_failure; }
    void clear();
    void select(int menu_delta, bool absolute);
    bool enter();
    void goBack();
    void goMain();
    void jumpCategory();
    void jumpBookmark();
    void jumpItaBookmark();
    void jumpConfig();
    void jumpAudioConfig(MenuId menu);
    bool jumpExit();
    void goFirst();
    void goBottom();

    // Accessors
    MenuId getMenu() const { return m_menu; }
    int getMenuNo() const { return menuNumber(m_menu); } // the menu's number
    int getIndex() const { return m_idx; }
    int getItemNum() const;
    QString getItem(int idx) const;
    QString getText() const { return m_text; }
    QString getSuffix() const { return m_suffix; }
    int getCategoryIdx() const { return m_category_idx; }
    int getBoardIdx() const { return m_board_idx; }
    QString getThreadName() const;
    QString threadUrl(bool &machibbs) const;
    QString getBoardUrl(bool &machibbs) const;
    QString getMessage() const;
    bool getOnline() const { return !m_offline; }
    void getSetting(int &vol, int &spd, int &pitch) const;
    bool isReadable() const { return m_reading_on; }
    bool isReading() const { return m_reading; }
    bool isHelpReading() const { return m_help_reading; }
    bool isAllRead() const { return m_allread; }
    bool isShutdown() const { return m_shutdown; }
    bool isLeftRightSwapped() const;
    bool isMenuFixed() const;
    bool isReady() const { return m_ready; }
    // The selected engine is ProTALKER (it pauses at "|").
    bool isProtalker() const { return m_protalker; }

    // Help
    void help();
    void stopHelpRead();

    // Reading actions and commands on the current item. Those of later steps of the
    // project are declared here so the keys can reach them; see VoiceMenuPending.cpp.
    bool readMessage(bool force_read);
    int runAllRead(int read_no);
    void stopAllRead();
    void stopRead();
    void openUrl(const QString &url);
    void jumpNextParagraph(bool backword);
    void jumpNextLink(bool backword);
    void jumpNextLine(bool backword);
    void readAllInfo();
    void reload(bool Silent);
    void updateProgress();
    // Gives up the download under way (Esc, or the emergency exit during a download).
    void cancelDownload();
    void special();
    void deleteItem();
    bool moveBookmark(int delta);
    void clip();
    void clipTitleUrl();
    void find();
    void writeMessage();
    void createThread();
    void openEditModeViewer();
    // From the category or board menu: asks for a board's address and name, adds the board to
    // the user's board file and selects it in its category.
    void addBoard();

    BoardList &blist() { return *m_blist; }
    const BoardList &blist() const { return *m_blist; }
    ThreadData &tdata() { return *m_tdata; }
    const ThreadData &tdata() const { return *m_tdata; }
    BookmarkList &bmlist() { return *m_bmlist; }
    BookmarkItaList &bmitalist() { return *m_bmitalist; }
    const PreparedMessage &mdata() const { return m_mdata; }
    void setOffline(bool offline) { m_offline = offline; }

private:
    void setMenu(MenuId n); // MenuId::Back: back one menu
    void buildItems();
    void setOptionItems(const QString &list, Setting setting, int offset);
    void setCommaItems(const QString &list);
    bool enterAction();      // the current menu's action for m_idx; false: end the program
    bool exitAction();       // main item 6 / JumpExit
    bool enterOption(int k); // option and group menus; false when not an option menu
    void enterProxyDialog();
    void enterOrcaUse(int k);
    void jumpFromMain(MenuId menu, bool speakFirst);
    void selectListRow();
    // Content menus: boards, threads, messages, bookmarks, search.
    void buildContentItems();
    bool enterContent(int k);
    void prepareCurrentMessage();
    void openLink(const QString &text, PartKind kind);
    void openBoard();
    // What to say when the thread list just loaded (`loaded`: what initialize gave) cannot be
    // shown; empty when it can.
    QString threadListTrouble(bool loaded) const;
    bool openBoardAt(int c, int b);
    void openThread(int t, bool withFailureText);
    // What to say for a download that brought nothing: failed, unless the user gave it up.
    QString downloadFailure(const QString &failed) const;
    void openThreadBookmark(int k);
    void openBoardBookmark(int k);
    bool findBoard(const QString &category, const QString &board);
    void setBoardPath(int c, int b);
    // Loads the thread list of the current board (m_board_path set); a board that answered from
    // another host keeps that address in the board list.
    bool loadThreadList();
    void runSearch();
    QString searchPattern() const;
    bool enterSearchHit(int k);
    void deleteIn(MenuId menu, int idx);
    void openWriteDialog(bool newThread);
    // Reads the user's boards again and selects the one at url in their board menu; its item as
    // spoken ("N,NAME"), empty when it is not there.
    QString showUserBoard(const QString &url);
    PostLimits boardLimits();
    void hitBoard(int h, int &c, int &b) const;
    static QString threadItemRest(const QString &item);
    QString optionItem(const QString &list, int idx) const;
    void restoreTriedLevels();
    void applyLevels();
    int firstJapaneseEngine() const;
    void selectEngine(int engine);
    void initHttp();
    void speakMenuText(const QString &text);
    void speak(const QString &text);

    VoiceMenuContext m_ctx;
    std::unique_ptr<BoardList> m_blist;
    std::unique_ptr<ThreadList> m_tlist;
    std::unique_ptr<ThreadData> m_tdata;
    std::unique_ptr<BookmarkList> m_bmlist;
    std::unique_ptr<BookmarkItaList> m_bmitalist;
    std::unique_ptr<LogManager> m_logman;
    PreparedMessage m_mdata;

    MenuId m_menu = MenuId::None;
    int m_idx = 0;
    QStringList m_items; // element 0 empty; items 1..n
    QString m_text;
    QString m_suffix;
    int m_category_idx = 0;
    int m_board_idx = 0;
    int m_thread_idx = 0;
    bool m_offline = false;
    QString m_start_failure;
    QString m_board_path;
    bool m_reading_on = false;
    bool m_reading = false;
    bool m_help_reading = false;
    bool m_allread = false;
    int m_allread_pos = 0;
    QList<MenuId> m_menu_stack;
    QList<int> m_idx_stack;
    int m_depth = 0;
    bool m_shutdown = false;
    int m_help_top = 0;
    int m_help_sub = 0;
    bool m_ready = false;
    QString m_skip_prefix;
    bool m_opening = false;
    bool m_movedBoardUnsaved = false; // the last thread list moved the board, and board.list kept the old address
    bool m_asking_orca = false; // Orca is asked over D-Bus; events run meanwhile
    QString m_last_sentence;
    PartKind m_last_kind = PartKind::Plain;
    int m_storedEngine = 0; // a stored engine to select once every engine is listed
    bool m_protalker = false; // the selected engine is "ProTALKER"
    MenuId m_find_origin = MenuId::Main;
    QString m_find_text;
    QList<int> m_find_hits; // element 0 unused; hits 1..n
};
