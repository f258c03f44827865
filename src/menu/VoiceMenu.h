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
class NetworkProbe;
class UserSettings;
class ConfigStore;
class HelpMenu;
class MainWindowPort;
class MessageBoxPort;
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
};

// The spoken menu: one menu (MenuId) at a time, its items and the current index.
class VoiceMenu {
public:
    static const QString UserAgent; // "Monazilla/1.00 (Vere 2zu/2.03) "
    // Said in place of (or after) the announcement of a save that did not happen.
    static const QString SaveFailed;
    // Said once at start when no file can be made in the working folder; its path follows.
    static const QString Unwritable;
    static const QString NoItemSelected; // a command that needs an item, with none selected
    static constexpr int TimeoutMs = 30000;

    explicit VoiceMenu(const VoiceMenuContext &ctx);
    ~VoiceMenu();

    // Navigation
    bool Initialize();
    // Why Initialize failed, for standard error (a board list: its address and the reason).
    QString startFailure() const { return m_start_failure; }
    void ExitInstance();
    void Select_(int menu_delta, bool absolute);
    bool Entry();
    void GoBack();
    void GoMain();
    void JumpCategory();
    void JumpBookmark();
    void JumpItaBookmark();
    void JumpConfig();
    void JumpAudioConfig(MenuId menu);
    bool JumpExit();
    void Go_First();
    void Go_Bottom();

    // Accessors
    MenuId Get_Menu() const { return m_menu; }
    int Get_MenuNo() const { return menuNumber(m_menu); } // the menu's number
    int Get_Index() const { return m_idx; }
    int Get_ItemNum() const;
    QString Get_Item(int idx) const;
    QString Get_Text() const { return m_text; }
    QString Get_Suffix() const { return m_suffix; }
    int Get_CategoryIdx() const { return m_category_idx; }
    int Get_BoardIdx() const { return m_board_idx; }
    QString Get_ThreadName() const;
    QString Get_ThreadURL(bool &machibbs) const;
    QString Get_BoardUrl(bool &machibbs) const;
    QString Get_Message() const;
    bool Get_Online() const { return !m_offline; }
    void Get_Setting(int &vol, int &spd, int &pitch) const;
    bool IsReadable() const { return m_reading_on; }
    bool IsReading() const { return m_reading; }
    bool IsHelpReading() const { return m_help_reading; }
    bool IsAllRead() const { return m_allread; }
    bool IsShutdown() const { return m_shutdown; }
    bool IsReverse_LRKey() const;
    bool IsMenuFixed() const;
    bool IsReady() const { return m_ready; }

    // Help
    void Help();
    void Stop_HelpRead();

    // Reading actions and commands on the current item. Those of later steps of the
    // project are declared here so the keys can reach them; see VoiceMenuPending.cpp.
    bool Read_Message(bool force_read);
    int Run_AllRead(int read_no);
    void Stop_AllRead();
    void Stop_Read();
    void Open_URL(const QString &url);
    void Jump_NextParagraph(bool backword);
    void Jump_NextLink(bool backword);
    void Jump_NextLine(bool backword);
    void Read_AllInfo();
    void Reload(bool Silent);
    void Update_Progress();
    // Gives up the download under way (Esc, or the emergency exit during a download).
    void Cancel_Download();
    void Special();
    void Delete();
    bool Move_BM(int delta);
    void Clip();
    void Clip_TitleURL();
    void find();
    void Write_Message();
    void Create_Thread();
    void Open_EditModeViewer();

    BoardList &blist() { return *m_blist; }
    const BoardList &blist() const { return *m_blist; }
    ThreadData &tdata() { return *m_tdata; }
    const ThreadData &tdata() const { return *m_tdata; }
    BookmarkList &bmlist() { return *m_bmlist; }
    BookmarkItaList &bmitalist() { return *m_bmitalist; }
    const PreparedMessage &mdata() const { return m_mdata; }
    void setOffline(bool offline) { m_offline = offline; }

private:
    void Set_Menu(MenuId n); // MenuId::Back: back one menu
    void buildItems();
    void Set_OptionItems(const QString &list, Setting setting, int offset);
    void setCommaItems(const QString &list);
    bool enterAction();      // the current menu's action for m_idx; false: end the program
    bool exitAction();       // main item 6 / JumpExit
    bool enterOption(int k); // option and group menus; false when not an option menu
    void enterProxyDialog();
    void jumpFromMain(MenuId menu, bool speakFirst);
    void selectListRow();
    // Content menus: boards, threads, messages, bookmarks, search.
    void buildContentItems();
    bool enterContent(int k);
    void prepareCurrentMessage();
    void Open_Link(const QString &text, PartKind kind);
    void openBoard();
    // What to say when the thread list just loaded (`loaded`: what InitInstance gave) cannot be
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
    void runSearch();
    QString searchPattern() const;
    bool enterSearchHit(int k);
    void deleteIn(MenuId menu, int idx);
    void hitBoard(int h, int &c, int &b) const;
    static QString threadItemRest(const QString &item);
    QString optionItem(const QString &list, int idx) const;
    void restoreTriedLevels();
    void applyLevels();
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
    QString m_last_sentence;
    PartKind m_last_kind = PartKind::Plain;
    bool m_protalker = false; // the selected engine is "ProTALKER"
    MenuId m_find_origin = MenuId::Main;
    QString m_find_text;
    QList<int> m_find_hits; // element 0 unused; hits 1..n
};
