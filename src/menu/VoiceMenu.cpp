/*
 * Drives the spoken menu for boards, threads, bookmarks, help and options. initialize builds the
 * board, thread, bookmark and log objects, picks a Japanese speech engine, settles the online
 * state and loads the board list, then sets m_ready; every navigation entry point checks m_ready
 * first. setMenu moves between menus by pushing or popping (menu, index) pairs on two parallel
 * stacks at m_depth and rebuilding m_items. select moves m_idx and speaks the item, and enter runs
 * enterAction for it. Levels tried in the volume, speed, pitch and engine menus apply at once, and
 * restoreTriedLevels puts them back from the settings when goBack or goMain leaves.
 */
#include "menu/VoiceMenu.h"

#include <cstdlib>

#include "base/Regex.h"
#include "base/TextCompare.h"
#include "base/WorkFolder.h"
#include "board/BoardService.h"
#include "board/HttpClient.h"
#include "board/NetworkProbe.h"
#include "menu/UserSettings.h"
#include "menu/HelpMenu.h"
#include "menu/MainWindowPort.h"
#include "platform/MessageBoxPort.h"
#include "platform/ScreenReaders.h"
#include "platform/SpeechControl.h"
#include "speech/Speech.h"

const QString VoiceMenu::UserAgent = QStringLiteral("Monazilla/1.00 Talvoro/" TALVORO_VERSION);
const QString VoiceMenu::SaveFailed = QStringLiteral("保存に失敗しました。");
const QString VoiceMenu::Unwritable = QStringLiteral("作業フォルダに書き込めません。");
const QString VoiceMenu::NoItemSelected = QStringLiteral("メニュー項目を選択してください");

namespace {
const QString Greeting = QStringLiteral("Talvoroを起動しました");
const QString DownloadedSentence = QStringLiteral("、板リストをダウンロードしました。");
const QString LocalCopySentence = QStringLiteral("、保存してある板リストを読み込みました。");
const QString ClosingSentence = QStringLiteral("Talvoroを終了します。");
const QString Farewell = QStringLiteral("終了します、ご利用ありがとうございました。");
const QString FarewellShutdown = QStringLiteral("シャットダウン後に電源オフします、ご利用ありがとうございました。");
} // namespace

VoiceMenu::VoiceMenu(const VoiceMenuContext &ctx) : m_ctx(ctx) {}

VoiceMenu::~VoiceMenu() = default;

void VoiceMenu::speak(const QString &text)
{
    m_ctx.speech.speakText(text);
}

void VoiceMenu::initHttp()
{
    // The proxy is used only when UseProxy is exactly "1"; any other value, including an empty
    // one, gives an empty proxy. The same TimeoutMs is passed as all three timeouts.
    const QString proxy = m_ctx.settings.value(Setting::UseProxy) == QLatin1String("1")
        ? m_ctx.settings.value(Setting::ProxyAddress)
        : QString();
    m_ctx.web.initialize(UserAgent, proxy, TimeoutMs, TimeoutMs, TimeoutMs);
}

void VoiceMenu::applyLevels()
{
    m_ctx.speech.setVolumeLevel(m_ctx.settings.intValue(Setting::VolumeLevel));
    m_ctx.speech.setSpeedLevel(m_ctx.settings.intValue(Setting::SpeedLevel));
    int pitch = m_ctx.settings.intValue(Setting::PitchLevel);
    m_ctx.speech.setPitchLevel(pitch, 0);
}

void VoiceMenu::selectEngine(int engine)
{
    m_ctx.speech.control().selectEngine(engine);
}

// Engines are numbered from 1 to engineCount. Returns the first one whose language is Japanese, or
// 0 when there is none, which callers treat as "no usable voice".
int VoiceMenu::firstJapaneseEngine() const
{
    const SpeechControl &control = m_ctx.speech.control();
    for (int i = 1; i <= control.engineCount(); ++i) {
        if (SpeechControl::isJapaneseLanguage(control.language(i)))
            return i;
    }
    return 0;
}

// m_storedEngine is cleared before it is used, so only the first call after initialize acts.
// listAllEngines runs first so that an index beyond the first listing can be checked. If the
// engine still does not exist or is not Japanese, the setting is replaced with the first Japanese
// engine's index, or 0 when none exists.
void VoiceMenu::selectStoredEngine()
{
    const int engine = m_storedEngine;
    m_storedEngine = 0;
    if (engine == 0)
        return;
    SpeechControl &control = m_ctx.speech.control();
    control.listAllEngines();
    if (engine <= control.engineCount() && SpeechControl::isJapaneseLanguage(control.language(engine))) {
        selectEngine(engine);
        // Sets the flag that makes speakMenuText turn blanks into "|" for this engine.
        m_protalker = TextCompare::equal(control.productName(engine), QStringLiteral("ProTALKER"));
        applyLevels();
    } else {
        // The stored voice is gone: the one in use is stored instead.
        m_ctx.settings.setValue(Setting::SpeechEngine, QString::number(firstJapaneseEngine()));
    }
}

// Returns false and sets m_start_failure in three cases: no help file, no Japanese engine, or no
// board list. In each of them m_ready stays false, so every navigation call does nothing. Objects
// created before a failure stay alive until clear.
bool VoiceMenu::initialize()
{
    m_blist = std::make_unique<BoardList>(m_ctx.config, m_ctx.workdir);
    m_blist->setBoardListUrlOverride(m_ctx.boardListUrl);
    m_tlist = std::make_unique<ThreadList>(m_ctx.workdir);
    m_tdata = std::make_unique<ThreadData>(m_ctx.workdir);
    m_bmlist = std::make_unique<BookmarkList>(m_ctx.workdir);
    m_bmitalist = std::make_unique<BookmarkItaList>(m_ctx.workdir);
    m_logman = std::make_unique<LogManager>(m_ctx.workdir);
    m_idx = 0;
    m_menu = MenuId::None;
    m_depth = 0;
    m_reading_on = m_reading = m_allread = false;
    initHttp();
    // Both stacks start with one slot, Main at index 0. goMain's setMenu(Main) reads
    // m_idx_stack[0].
    m_menu_stack = {MenuId::Main};
    m_idx_stack = {0};

    if (!m_ctx.help.initialize(m_ctx.helpPath)) {
        m_ctx.messages.showMessage(QStringLiteral("ヘルプファイル(help.txt)が見つかりません"),
                                   MessageBoxPort::Icon::None);
        m_start_failure = QStringLiteral("help file not found: ") + m_ctx.helpPath;
        return false;
    }

    // A Japanese speech engine: the stored one, else the first Japanese one found.
    SpeechControl &control = m_ctx.speech.control();
    bool ok = false;
    const QString stored = m_ctx.settings.value(Setting::SpeechEngine);
    const int engine = stored.toInt(&ok);
    const int found = firstJapaneseEngine();
    // A stored voice among those listed only on demand is chosen after the greeting, which
    // meanwhile comes in the first Japanese voice; the stored choice stays.
    const bool later = !stored.isEmpty() && ok && engine > control.engineCount() && control.listsMoreEngines();
    // Example: stored "5", three engines listed, and the control lists more on demand. The result
    // is later, so engine 5 waits for selectStoredEngine while the first Japanese engine speaks
    // the greeting. If no Japanese engine is found at all, the third branch fails, because 5 is
    // above the count.
    if (later && found > 0) {
        m_storedEngine = engine;
        selectEngine(found);
    } else if (!stored.isEmpty() && ok && engine >= 1 && control.engineCount() >= engine
        && SpeechControl::isJapaneseLanguage(control.language(engine))) {
        selectEngine(engine);
        m_protalker = TextCompare::equal(control.productName(engine), QStringLiteral("ProTALKER"));
    } else {
        if (found == 0) {
            m_ctx.messages.showMessage(m_ctx.help.dialogHelp(QStringLiteral("日本語SAPI音声エンジンがない場合")),
                                       MessageBoxPort::Icon::Error);
            m_start_failure = QStringLiteral("no Japanese voice among %1 speech engines").arg(control.engineCount());
            return false;
        }
        selectEngine(found);
        m_ctx.settings.setValue(Setting::SpeechEngine, QString::number(found));
        applyLevels();
        const QString welcome = m_ctx.help.dialogHelp(QStringLiteral("初回メッセージ"));
        speak(welcome);
        m_ctx.messages.showMessage(welcome, MessageBoxPort::Icon::Information);
    }
    // Runs on every path, so the levels also apply to the engine picked for the greeting in the
    // deferred case.
    applyLevels();

    // Online state: a system without a connection starts offline; one in offline mode is
    // switched online when it lets itself be.
    m_ctx.inet.refresh();
    if (!m_ctx.inet.isConnected()) {
        m_offline = true;
    } else if (m_ctx.inet.isOffline()) {
        m_offline = true;
        // After asking the system to go online, a second refresh tells whether it worked.
        // m_offline is cleared only if the system no longer reports offline.
        m_ctx.inet.setGlobalOnline();
        m_ctx.inet.refresh();
        if (!m_ctx.inet.isOffline())
            m_offline = false;
    } else {
        m_offline = false;
    }

    m_bmlist->initialize();
    m_bmitalist->initialize();

    m_text = Greeting;
    const bool writable = WorkFolder(m_ctx.workdir).canWrite();
    // The unwritable notice carries the folder path and ends with a sentence mark. It is empty
    // when the folder is writable.
    const QString unwritable = writable ? QString() : Unwritable + m_ctx.workdir + QStringLiteral("。");
    QString error_msg;
    // A negative result means no list could be had. 1 means it was downloaded, and any other
    // non-negative value is reported as a local copy. error_msg may be set even on success, and it
    // is then spoken after the greeting.
    const int result = m_blist->initialize(m_ctx.web, error_msg, m_offline);
    if (result < 0) {
        m_text = Greeting + QStringLiteral("、") + unwritable + error_msg + ClosingSentence;
        speak(m_text);
        const QString why = m_ctx.web.lastError();
        // The failure reason is the HTTP client's last error with error_msg in parentheses. If
        // that error is empty, error_msg is used alone.
        m_start_failure = QStringLiteral("no board list from ") + m_blist->boardListUrl() + QStringLiteral(": ")
            + (why.isEmpty() ? error_msg : why + QStringLiteral(" (") + error_msg + QStringLiteral(")"));
        return false;
    }
    m_text = Greeting + (error_msg.isEmpty() ? QString() : QStringLiteral("、") + error_msg)
        + (result == 1 ? DownloadedSentence : LocalCopySentence) + unwritable;
    // SaveFailed is added only when the folder is writable, so an unwritable folder is not
    // reported twice.
    if (writable && !m_blist->listStored())
        m_text += SaveFailed;
    speak(m_text);
    m_ready = true;
    // m_menu is None here, so this takes the Main branch of setMenu, with depth 0 and the index
    // from m_idx_stack[0], which is 0. It also builds the main items.
    setMenu(MenuId::Main);
    return true;
}

// m_ready is cleared first so navigation stops, then the objects are destroyed in the reverse
// order of their creation.
void VoiceMenu::clear()
{
    m_ready = false;
    m_logman.reset();
    m_bmitalist.reset();
    m_bmlist.reset();
    m_tdata.reset();
    m_tlist.reset();
    m_blist.reset();
}

// MenuId values above Main push. Main resets to depth 0 and restores the index saved in slot 0.
// Any other value, such as Back, pops one level, and only when m_depth > 0. Example: Main at index
// 2, then Options, stores Main/2 in slot 0 with depth 1; Back then returns to Main at index 2. If
// n is the current menu, the menu and index stay, but the text and items are rebuilt.
void VoiceMenu::setMenu(MenuId n)
{
    if (n != m_menu) {
        if (m_menu == MenuId::Reading)
            m_ctx.view.setProgress(0);
        if (m_menu == MenuId::Pitch)
            m_ctx.speech.endPitchTrial(); // however the pitch menu is left
        if (n > MenuId::Main) {
            // The stacks only grow, so deeper slots left from earlier visits are overwritten
            // rather than removed.
            while (m_menu_stack.size() <= m_depth) {
                m_menu_stack.append(MenuId::Main);
                m_idx_stack.append(0);
            }
            m_menu_stack[m_depth] = m_menu;
            m_idx_stack[m_depth] = m_idx;
            ++m_depth;
            m_menu = n;
            m_idx = 0;
        } else if (n == MenuId::Main) {
            m_depth = 0;
            m_menu = MenuId::Main;
            m_idx = m_idx_stack.isEmpty() ? 0 : m_idx_stack[0];
        } else if (m_depth > 0) {
            --m_depth;
            m_menu = m_menu_stack[m_depth];
            m_idx = m_idx_stack[m_depth];
        }
    }
    m_suffix.clear();
    m_last_kind = PartKind::Plain;
    m_text = menuName(m_menu) + QStringLiteral("メニューです");
    buildItems();
}

int VoiceMenu::getItemNum() const
{
    // m_items[0] is a placeholder, so the count is size minus 1. An empty list counts as 0.
    return m_items.isEmpty() ? 0 : int(m_items.size()) - 1;
}

QString VoiceMenu::getItem(int idx) const
{
    return idx >= 1 && idx <= getItemNum() ? m_items[idx] : QString();
}

void VoiceMenu::speakMenuText(const QString &text)
{
    QString spoken = text;
    // With the flag set, runs of ASCII or full-width spaces become "|". The engine menu is the
    // exception, and its items are spoken as they are.
    if (m_protalker && m_menu != MenuId::SpeechEngine) {
        static const Regex blanks(QStringLiteral("[ 　]+"));
        spoken = blanks.replace(spoken, QStringLiteral("|"));
    }
    speak(spoken);
    m_ctx.screenReaders.blockScreenReaderVoice();
}

// With absolute, the target index is turned into a delta: for example, m_idx 4 and select(1, true)
// give -3. Steps of exactly ±1 wrap, so with n = 10, index 10 plus 1 gives 1. Larger jumps clamp,
// so index 2 minus 5 gives 1.
void VoiceMenu::select(int menu_delta, bool absolute)
{
    if (!m_ready)
        return;
    if (absolute)
        menu_delta -= m_idx;
    m_idx += menu_delta;
    m_text.clear();

    // In reading, the delta moves the thread's current message rather than a list item. m_idx then
    // follows the message number. When reading is on and readMessage(true) returns true, that call
    // has done the speaking.
    if (m_menu == MenuId::Reading && m_tdata && m_tdata->getMessageLoadedNum() > 0) {
        // Moves the thread's read position and says that message (header and body).
        m_text = m_tdata->getMessage(menu_delta);
        prepareCurrentMessage();
        m_idx = m_tdata->getMessageCurrentNum();
        if (m_reading_on && readMessage(true))
            return;
        speakMenuText(m_text);
        return;
    }

    const int n = getItemNum();
    if (n == 0) {
        m_idx = 0;
        m_text = QStringLiteral("データがありません。");
        speakMenuText(m_text);
        return;
    }
    const bool single = std::abs(menu_delta) == 1;
    if (m_idx <= 0)
        m_idx = single ? n : 1;
    if (m_idx > n)
        m_idx = single ? 1 : n;

    const QString item = m_items[m_idx];
    m_text = QString::number(m_idx) + QLatin1Char(',') + item;
    switch (m_menu) {
    case MenuId::Categories:
        m_category_idx = m_idx;
        break;
    case MenuId::Boards:
        m_board_idx = m_idx;
        break;
    case MenuId::Threads:
        m_thread_idx = m_idx;
        m_text = QString::number(m_idx) + QLatin1Char(',') + threadItemRest(item);
        break;
    case MenuId::SearchResults:
        if (m_find_origin == MenuId::Reading)
            m_text = item;
        else if (m_find_origin == MenuId::Threads)
            m_text = QString::number(m_idx) + QLatin1Char(',') + threadItemRest(item);
        break;
    case MenuId::Volume:
        m_text = item;
        // The level equals the item index and takes effect at once without being saved. goBack and
        // goMain restore the saved level through restoreTriedLevels.
        m_ctx.speech.setVolumeLevel(m_idx);
        break;
    case MenuId::Speed:
        m_text = item;
        m_ctx.speech.setSpeedLevel(m_idx);
        break;
    case MenuId::Pitch:
        m_text = item;
        m_ctx.speech.tryPitchLevel(m_idx); // heard in this very text
        break;
    case MenuId::SpeechEngine:
        m_text = item;
        // The engine is switched while browsing, so each item is heard in its own voice. Levels
        // are reapplied because selecting an engine does not carry them over.
        selectEngine(m_idx);
        applyLevels();
        break;
    case MenuId::FontSize:
        m_text = item;
        break;
    default:
        break;
    }
    speakMenuText(m_text);
}

// Returns false only when enterAction asks to end the program, and true when not ready. The
// reading menu is exempt from the index check because its m_idx is a message number.
bool VoiceMenu::enter()
{
    if (!m_ready)
        return true;
    // An index outside the list (a stored option value that fits no item) counts as no selection.
    if ((m_idx <= 0 || m_idx > getItemNum()) && m_menu != MenuId::Reading) {
        speak(NoItemSelected);
        return true;
    }
    if (m_menu == MenuId::ThreadBookmarks || m_menu == MenuId::Boards || m_menu == MenuId::Threads)
        speak(QStringLiteral("読み込み中です"));

    const bool readingBefore = m_menu == MenuId::Reading && m_reading_on;
    const bool go_on = enterAction();
    if (readingBefore)
        return true; // the part being read was opened instead
    speak(m_text + m_suffix);
    m_suffix.clear();
    return go_on;
}

// For ExitMode "1" or "3" the program ends, and "3" also sets the shutdown flag. "2" opens the
// exit choice menu. Any other value returns true with m_text unchanged, so the program goes on.
bool VoiceMenu::exitAction()
{
    const QString mode = m_ctx.settings.value(Setting::ExitMode);
    if (mode == QLatin1String("1")) {
        m_text = Farewell;
        return false;
    }
    if (mode == QLatin1String("2")) {
        setMenu(MenuId::ExitChoice);
        return true;
    }
    if (mode == QLatin1String("3")) {
        m_text = FarewellShutdown;
        m_shutdown = true;
        return false;
    }
    return true;
}

bool VoiceMenu::enterAction()
{
    const int k = m_idx;
    switch (m_menu) {
    case MenuId::Main:
        // Main item 6 is exit. Every other main item k opens the k-th menu in the row that starts
        // at Main's first submenu.
        if (k == 6)
            return exitAction();
        setMenu(menuInRow(firstSubmenu(m_menu), k));
        return true;
    case MenuId::Categories:
        m_category_idx = k;
        setMenu(MenuId::Boards);
        return true;
    case MenuId::HelpTopics:
        m_help_top = k;
        setMenu(MenuId::HelpSubtopics);
        return true;
    case MenuId::ExitChoice:
        // Item 2 ends with the shutdown flag set. Any other item ends without it.
        if (k == 2) {
            m_shutdown = true;
            m_text = FarewellShutdown;
        } else {
            m_text = Farewell;
        }
        return false;
    case MenuId::ThreadBookmarks:
    case MenuId::BoardBookmarks:
    case MenuId::DeleteThreadBookmark:
    case MenuId::DeleteBoardBookmark:
    case MenuId::Boards:
    case MenuId::Threads:
    case MenuId::Reading:
    case MenuId::SearchResults:
        return enterContent(k);
    case MenuId::HelpSubtopics:
        m_help_sub = k;
        setMenu(MenuId::HelpReading);
        m_help_reading = true;
        return true;
    case MenuId::HelpReading:
        m_text.clear();
        return true;
    default:
        // The return value of enterOption is not used, so entering in any remaining menu keeps the
        // program running.
        enterOption(k);
        return true;
    }
}

// Acts only in the level and engine menus. It puts back what the settings hold, undoing the
// unsaved tries made by select.
void VoiceMenu::restoreTriedLevels()
{
    switch (m_menu) {
    case MenuId::Volume:
        m_ctx.speech.setVolumeLevel(m_ctx.settings.intValue(Setting::VolumeLevel));
        break;
    case MenuId::Speed:
        m_ctx.speech.setSpeedLevel(m_ctx.settings.intValue(Setting::SpeedLevel));
        break;
    case MenuId::Pitch: {
        m_ctx.speech.endPitchTrial();
        int level = m_ctx.settings.intValue(Setting::PitchLevel);
        m_ctx.speech.setPitchLevel(level, 0);
        break;
    }
    case MenuId::SpeechEngine:
        selectEngine(m_ctx.settings.intValue(Setting::SpeechEngine));
        applyLevels();
        break;
    default:
        break;
    }
}

void VoiceMenu::goBack()
{
    if (!m_ready)
        return;
    // This must run before setMenu, because it switches on the menu being left.
    restoreTriedLevels();
    // While reading is on, Back only stops reading and stays in the menu. Otherwise it pops one
    // level.
    if (m_menu == MenuId::Reading && m_reading_on)
        m_text = QStringLiteral("読み上げ停止");
    else
        setMenu(MenuId::Back);
    m_reading_on = false;
    m_reading = false;
    m_suffix.clear();
    speak(m_text);
}

void VoiceMenu::goMain()
{
    if (!m_ready)
        return;
    restoreTriedLevels();
    setMenu(MenuId::Main);
    m_reading_on = false;
    m_reading = false;
    speak(m_text);
}

// Resetting to Main first puts the target at depth 1, with the main menu below it for Back.
// speakFirst decides whether speech starts before or after the view is refreshed.
void VoiceMenu::jumpFromMain(MenuId menu, bool speakFirst)
{
    m_reading_on = m_reading = m_help_reading = false;
    setMenu(MenuId::Main);
    setMenu(menu);
    if (speakFirst)
        speak(m_text);
    m_ctx.view.updateList();
    m_ctx.view.updateTree();
    if (!speakFirst)
        speak(m_text);
}

void VoiceMenu::jumpCategory()
{
    jumpFromMain(MenuId::Categories, true);
}

void VoiceMenu::jumpBookmark()
{
    jumpFromMain(MenuId::ThreadBookmarks, false);
}

void VoiceMenu::jumpItaBookmark()
{
    jumpFromMain(MenuId::BoardBookmarks, false);
}

void VoiceMenu::jumpConfig()
{
    jumpFromMain(MenuId::Options, true);
}

// Unlike jumpFromMain, this pushes onto the current menu, so Back returns to where the user was.
void VoiceMenu::jumpAudioConfig(MenuId menu)
{
    m_reading_on = m_reading = m_help_reading = false;
    setMenu(menu);
    speak(m_text + m_suffix);
    m_suffix.clear();
    m_ctx.view.updateList();
}

bool VoiceMenu::jumpExit()
{
    m_reading_on = m_reading = m_help_reading = false;
    setMenu(MenuId::Main);
    // The index matches the main exit item. With ExitMode "2", exitAction then pushes the exit
    // choice menu above Main.
    m_idx = 6;
    const bool go_on = exitAction();
    m_ctx.view.updateList();
    m_ctx.view.updateTree();
    speak(m_text);
    return go_on;
}

void VoiceMenu::selectListRow()
{
    // View rows are 0-based and items 1-based. Nothing is selected when the view has fewer rows
    // than m_idx.
    if (getItemNum() > 0 && m_idx > 0 && m_ctx.view.listCount() >= m_idx)
        m_ctx.view.setListSelection(m_idx - 1);
}

void VoiceMenu::goFirst()
{
    select(1, true);
    selectListRow();
}

void VoiceMenu::goBottom()
{
    select(getItemNum(), true);
    selectListRow();
}

QString VoiceMenu::getThreadName() const
{
    // A name is returned only in reading, or in the thread menu once an item is chosen. It uses
    // m_thread_idx, which select and entering keep up to date.
    if (m_tlist && (m_menu == MenuId::Reading || (m_menu == MenuId::Threads && m_idx > 0)))
        return m_tlist->getThreadName(m_thread_idx);
    return QString();
}

QString VoiceMenu::threadUrl(bool &machibbs) const
{
    const QString url = m_tdata ? m_tdata->threadUrl() : QString();
    // machibbs is always written, even when there is no thread data and the address is empty.
    machibbs = BoardService::forThread(url)->isMachi();
    return url;
}

QString VoiceMenu::getMessage() const
{
    return m_tdata ? m_tdata->getOrgMessage(-1) : QString();
}

QString VoiceMenu::getBoardUrl(bool &machibbs) const
{
    // When there is no board list, machibbs is left untouched.
    if (!m_blist)
        return QString();
    machibbs = TextCompare::contains(m_blist->getCategory(m_category_idx), QStringLiteral("まちＢＢＳ"));
    return m_blist->getBoardUrl(m_category_idx, m_board_idx);
}

void VoiceMenu::getSetting(int &vol, int &spd, int &pitch) const
{
    vol = m_ctx.settings.intValue(Setting::VolumeLevel);
    spd = m_ctx.settings.intValue(Setting::SpeedLevel);
    pitch = m_ctx.settings.intValue(Setting::PitchLevel);
}

bool VoiceMenu::isLeftRightSwapped() const
{
    return TextCompare::equal(m_ctx.settings.value(Setting::SwapLeftRight), QStringLiteral("1"));
}

bool VoiceMenu::isMenuFixed() const
{
    // True while a download runs, while m_opening is set, or while m_asking_orca is set.
    return m_ctx.web.isDownloading() || m_opening || m_asking_orca;
}

void VoiceMenu::help()
{
    const QString name = menuName(m_menu);
    // The menu name and the help body are joined by a CRLF. m_help_reading stays set until
    // stopHelpRead.
    m_text = name + QStringLiteral("メニューのヘルプ。") + QStringLiteral("\r\n") + m_ctx.help.getMenuHelp(name);
    speak(m_text);
    m_help_reading = true;
}

void VoiceMenu::stopHelpRead()
{
    // The menu is popped only when in the help-reading menu. The flag is always cleared.
    if (m_menu == MenuId::HelpReading) {
        setMenu(MenuId::Back);
        m_ctx.view.updateList();
    }
    m_help_reading = false;
}
