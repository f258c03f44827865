#include "shell/MainLoop.h"

#include "board/ThreadData.h"

#include "menu/UserSettings.h"
#include "menu/VoiceMenu.h"
#include "platform/Migemo.h"
#include "platform/PowerOff.h"
#include "platform/ScreenReaders.h"
#include "speech/ReadConvWatch.h"
#include "platform/SpeechControl.h"
#include "shell/KeyTable.h"
#include "shell/MainView.h"
#include "speech/Speech.h"

const QString MainLoop::AppTitle = QStringLiteral("Talvoro");
const QString MainLoop::FacePrefix = QStringLiteral("\u3000\uFF08 \u2018   \u2018\uFF09 \uFF1C  ");

namespace
{

const QString FiveSpaces = QStringLiteral("     ");
constexpr int CaptionBytes = 250;
constexpr int ReadTickMs = 100;

// Cuts a text to at most `bytes` bytes of code page 932 (one byte for ASCII and half-width
// katakana, two for the rest).
QString leftBytes932(const QString &text, int bytes)
{
    int used = 0;
    int i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const int width = (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
        if (used + width > bytes)
            break;
        used += width;
    }
    return text.left(i);
}

} // namespace

MainLoop::MainLoop(VoiceMenu &vmenu, Speech &speech, UserSettings &settings, MainView &view, KeyTable &keytable,
    PowerOff &poweroff, ScreenReaders &screenReaders, Migemo *migemo)
    : VMenu(vmenu)
    , m_speech(speech)
    , m_settings(settings)
    , m_view(view)
    , m_keytable(keytable)
    , m_poweroff(poweroff)
    , m_screenReaders(screenReaders)
    , m_migemoLib(migemo)
{
    const struct {
        QTimer *timer;
        int interval;
        void (MainLoop::*tick)();
    } timers[] = {
        { &m_timerRead, ReadTickMs, &MainLoop::timerReadTick },
        { &m_timerMouse, 250, &MainLoop::timerMouseTick },
        { &m_timerNumber, 400, &MainLoop::timerNumberTick },
        { &m_timerAllRead, 100, &MainLoop::timerAllReadTick },
        { &m_timerSrvBlock, 10, &MainLoop::timerScreenReaderBlockTick },
    };
    for (const auto &t : timers) {
        t.timer->setSingleShot(false);
        t.timer->setInterval(t.interval);
        QObject::connect(t.timer, &QTimer::timeout, [this, tick = t.tick] { (this->*tick)(); });
    }
    m_speech.onAudioStarted = [this] { onAudioStarted(); };
    m_speech.onAudioStopped = [this] { onAudioStopped(); };
    m_timerSrvBlock.start();
}

MainLoop::~MainLoop()
{
    m_speech.onAudioStarted = nullptr;
    m_speech.onAudioStopped = nullptr;
}

bool MainLoop::start()
{
    m_cmd_count = 0;
    m_fg_state = 1;
    if (!VMenu.initialize()) {
        // The error has been spoken; the main timer ends the program once it is heard.
        m_end = true;
        m_timerRead.start();
        return false;
    }
    m_view.setOnlineIndicator(VMenu.getOnline());
    m_view.fillTree();
    showListAndLevels();
    VMenu.selectStoredEngine();
    if (m_migemoLib && !m_migemoLib->isOpen() && !m_migemoDict.isEmpty())
        m_migemoLib->open(m_migemoDict);
    m_migemo = m_migemoLib && m_migemoLib->isOpen()
        && m_migemoLib->query(QStringLiteral("kigou")).contains(QStringLiteral("記号"));
    m_timerRead.start();
    return true;
}

QString MainLoop::migemoQuery(const QString &text) const
{
    return m_migemoLib && m_migemoLib->isOpen() ? m_migemoLib->query(text) : QString();
}

void MainLoop::updateCounters(int current, int total)
{
    m_view.updateCounters(current, total, VMenu.isReadable());
}

bool MainLoop::threadHasMoreMessages() const
{
    return VMenu.isReady() && VMenu.tdata().haveMessage();
}

void MainLoop::timerReadTick()
{
    m_timerRead.stop();
    if (m_speech.m_SpeechDone && !m_busy) {
        m_busy = true;
        if (m_end) {
            exitSequence();
            return;
        }
        VMenu.readMessage(false);
        m_busy = false;
    }
    if (VMenu.isReadable()) {
        const ThreadData &thread = VMenu.tdata();
        updateCounters(thread.getMessageCurrentNum(), thread.getMessageLoadedNum());
    }
    if (VMenu.isReading() || VMenu.isHelpReading()) {
        if (!text_expanded) {
            m_view.setMessageExpanded(true);
            text_expanded = true;
        }
    } else if (text_expanded) {
        selectCurrentRow();
        m_view.setMessageExpanded(false);
        text_expanded = false;
    }
    trackForeground();
    VMenu.updateProgress();
    if (m_readconvWatch)
        m_readconvWatch->tick();
    // An end of speech that never arrived as an event.
    if (qint16(m_speech.control().speakingStatus()) == 0 && !m_speech.m_SpeechDone)
        m_speech.onAudioStop();
    m_timerRead.start(ReadTickMs);
}

void MainLoop::selectCurrentRow()
{
    const int idx = VMenu.getIndex();
    if (idx > 0 && m_view.listCount() >= idx)
        m_view.setListSelection(idx - 1);
}

void MainLoop::trackForeground()
{
    m_speech.m_background = false;
    const MainView::Foreground fg = m_view.foregroundState();
    // The window starts in front: until the window system has activated it once (which may take
    // a while on a loaded desktop) no other program is taken to be in front.
    if (!m_activated) {
        if (fg != MainView::Foreground::Main)
            return;
        m_activated = true;
    }
    // Likewise a dialog just opened: until the window system has activated it (asynchronous on
    // X11) nothing in front is another program, so what the dialog says as it opens is heard.
    if (m_dialog_open && !m_dialogActivated) {
        if (fg != MainView::Foreground::Dialog)
            return;
        m_dialogActivated = true;
    }
    const qint64 pid = m_view.foregroundPid();
    int state = 0;
    if (fg == MainView::Foreground::Main) {
        state = 1;
    } else if (fg == MainView::Foreground::Dialog && pid == m_fg_pid && m_dialog_open) {
        // Only a dialog of ours counts: another program that stays in front keeps its pid too.
        state = 2;
    } else {
        m_speech.m_background = true;
    }
    m_fg_pid = pid;

    if (state == 0 && m_fg_state > 0) {
        if (!m_dialog_open) {
            m_view.minimize();
            m_big_step = false;
            VMenu.stopRead();
        }
    } else if (state == 1 && m_fg_state != 1) {
        if (m_fg_state == 0) {
            m_view.setMaximized(m_settings.value(Setting::WindowSize) == QLatin1String("1"));
            m_view.moveMouseToAnchor();
            m_speech.speakText(QStringLiteral("Talvoro,") + menuName(VMenu.getMenu())
                + QStringLiteral("メニュー"));
        }
    } else if (state == 2 && m_fg_state == 0 && m_dialog_open) {
        const QString caption = leftBytes932(m_view.foregroundCaption(), CaptionBytes);
        if (!caption.isEmpty())
            m_speech.speakText(QStringLiteral("Talvoro,") + caption);
    }
    m_fg_state = state;
}

void MainLoop::timerMouseTick()
{
    m_timerMouse.stop();
    // A command must not start a second download while one runs (a reload from a key
    // does not set m_busy, so a mouse command could get here): it is dropped.
    if (VMenu.isMenuFixed()) {
        m_cmd_count = 0;
        return;
    }
    // Without a command in this window there is nothing to serve (the queue keeps old codes).
    if (!m_busy && m_cmd_count > 0) {
        m_busy = true;
        bool refresh = false;
        const int c0 = m_cmd_queue[0];
        if (m_cmd_count > 1 && c0 == m_cmd_queue[1]) {
            if (c0 == CmdEnter) {
                VMenu.special();
            } else if (c0 == CmdBack) {
                m_speech.control().stop();
                VMenu.goMain();
                refresh = true;
            }
        } else if (c0 == CmdEnter) {
            if (!VMenu.enter())
                m_end = true;
            refresh = true;
        } else if (c0 == CmdBack) {
            m_speech.control().stop();
            VMenu.goBack();
            refresh = true;
        } else if (c0 == CmdHelp) {
            VMenu.help();
        }
        m_busy = false;
        if (refresh)
            refreshDisplay();
    }
    m_cmd_count = 0;
}

void MainLoop::showListAndLevels()
{
    m_view.updateList();
    int vol = 0, spd = 0, pitch = 0;
    VMenu.getSetting(vol, spd, pitch);
    m_view.setLevels(vol, spd, pitch);
    updateCounters(VMenu.getIndex(), VMenu.getItemNum());
}

void MainLoop::refreshDisplay()
{
    m_view.updateTree();
    showListAndLevels();
    m_view.setCaption(AppTitle + FiveSpaces + VMenu.getThreadName());
}

void MainLoop::timerNumberTick()
{
    m_timerNumber.stop();
    // A jump that falls in a download waits for its end: it must not move the board or thread
    // the download is for.
    if (VMenu.isMenuFixed()) {
        m_timerNumber.start();
        return;
    }
    if (m_typed_no >= 1) {
        VMenu.select(m_typed_no - VMenu.getIndex(), false);
        m_view.updateList();
    }
    m_typed_no = 0;
}

void MainLoop::timerAllReadTick()
{
    m_timerAllRead.stop();
    // Its steps change menus and open threads: during a download they wait for its end.
    if (VMenu.isMenuFixed()) {
        m_timerAllRead.start();
        return;
    }
    const MenuId menu = VMenu.getMenu();
    switch (allread_state) {
    case AllReadStep::NextBookmark:
        if (menu != MenuId::ThreadBookmarks && allread_pos == 0)
            return;
        if (m_speech.m_SpeechDone) {
            allread_pos = VMenu.runAllRead(allread_pos);
            if (allread_pos == 0)
                return;
            m_view.updateList();
            m_view.updateTree();
            allread_state = AllReadStep::AnnounceBookmark;
        }
        break;
    case AllReadStep::AnnounceBookmark:
        if (menu != MenuId::ThreadBookmarks)
            allread_state = AllReadStep::Finish;
        else if (m_speech.m_SpeechDone)
            allread_state = AllReadStep::OpenThread;
        break;
    case AllReadStep::OpenThread:
        if (menu == MenuId::ThreadBookmarks) {
            allread_pos = VMenu.getIndex();
            VMenu.enter();
            m_view.setCaption(AppTitle + FiveSpaces + VMenu.getThreadName());
            allread_state = AllReadStep::ReadThread;
        } else {
            allread_state = AllReadStep::Finish;
        }
        break;
    case AllReadStep::ReadThread:
        if (menu == MenuId::Reading || menu == MenuId::ThreadBookmarks) {
            // Back in the bookmarks, or the thread has been read. Whether its end notice is still
            // being spoken does not matter (the next bookmark waits for the speech): a notice shorter than
            // one tick would otherwise leave the run waiting for ever.
            if (menu == MenuId::ThreadBookmarks || (!threadHasMoreMessages() && !VMenu.isReadable()))
                allread_state = AllReadStep::NextBookmark;
        } else {
            allread_state = AllReadStep::Finish;
        }
        break;
    case AllReadStep::Finish:
        allread_pos = 0;
        allread_state = AllReadStep::NextBookmark;
        VMenu.stopAllRead();
        m_view.setCaption(AppTitle);
        return;
    }
    m_timerAllRead.start();
}

void MainLoop::timerScreenReaderBlockTick()
{
    if (!m_speech.m_SpeechDone)
        m_screenReaders.blockScreenReaderVoice();
}

void MainLoop::openDialog()
{
    // The dialog is ours and comes to the front now, whatever a tick saw before it.
    m_speech.m_background = false;
    m_dialog_open = true;
    m_dialogActivated = false;
    VMenu.stopRead();
    m_view.setHookEnabled(false);
}

void MainLoop::closeDialog()
{
    // The window is brought back now; the window system may activate it only later (X11), and
    // what follows the dialog (its result) must not be taken for another program's time.
    m_speech.m_background = false;
    m_view.bringToFront();
    m_view.setHookEnabled(true);
    m_dialog_open = false;
    m_big_step = false;
}

QString MainLoop::getUrl(bool &machibbs, bool &suretate)
{
    switch (VMenu.getMenu()) {
    case MenuId::Threads:
        suretate = true;
        return VMenu.getBoardUrl(machibbs);
    case MenuId::Reading:
        suretate = false;
        return VMenu.threadUrl(machibbs);
    default:
        return QString();
    }
}

void MainLoop::reload(bool Silent)
{
    VMenu.reload(Silent);
}

void MainLoop::closeRequested()
{
    if (!VMenu.jumpExit())
        m_end = true;
}

void MainLoop::onResize(Qt::WindowStates state)
{
    if (!state.testFlag(Qt::WindowMinimized)) {
        m_settings.setValue(Setting::WindowSize,
            state.testFlag(Qt::WindowMaximized) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    m_view.switchFontSize();
}

void MainLoop::onAudioStarted()
{
    if (VMenu.isReading() && VMenu.isReadable()) {
        // The part being heard is highlighted in the message box.
        qint32 start = 0, length = 0;
        VMenu.mdata().getOrgMessagePos(start, length);
        m_sel_start = start;
        m_sel_len = length;
        m_view.setMessageSelection(m_sel_start, m_sel_len);
    } else {
        const bool face = m_settings.value(Setting::FontSize) == QLatin1String("11");
        m_view.setFaceVisible(face);
        m_sel_start = 0;
        m_sel_len = 0;
        m_view.setMessageText((face ? FacePrefix : QStringLiteral(" ")) + VMenu.getText(), 0, 0);
    }
    m_view.setSpeakingIndicator(true);
}

void MainLoop::onAudioStopped()
{
    m_view.setSpeakingIndicator(false);
    VMenu.stopHelpRead();
    // While a thread is read the next part follows the end of this one at once, not at the next
    // tick: the read timer fires as soon as the engine's event has been handled.
    if (VMenu.isReading() && !m_busy)
        m_timerRead.start(0);
}

void MainLoop::exitSequence()
{
    m_view.restoreSystemColors();
    m_view.savePlacement();
    m_view.setHookEnabled(false);
    if (VMenu.isShutdown())
        m_poweroff.powerOff();
    for (QTimer *timer : { &m_timerRead, &m_timerMouse, &m_timerNumber, &m_timerAllRead, &m_timerSrvBlock })
        timer->stop();
    m_view.terminate();
}
