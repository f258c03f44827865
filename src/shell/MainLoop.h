#pragma once

#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <array>

class KeyTable;
class UserSettings;
class MainView;
class Migemo;
class PowerOff;
class ScreenReaders;
class ReadConvWatch;
class Speech;
class VoiceMenu;

// The main window's logic: start-up after the settings and window are ready, the five timers
// of the main loop, the command queue, the key handler and the exit sequence. The widgets
// are reached only through MainView. Everything runs on the UI thread.
class MainLoop
{
public:
    static const QString AppTitle;
    // Shown in front of the current text while it is spoken at the default font size.
    static const QString FacePrefix;
    static constexpr int QueueSize = 6;
    enum Command { CmdEnter = 1, CmdBack = 2, CmdHelp = 4 };
    // Reading every bookmarked thread in turn, one step per tick.
    enum class AllReadStep {
        NextBookmark, // wait for silence, then move to the next bookmark with new messages
        AnnounceBookmark, // its name is being spoken
        OpenThread, // open it and start reading
        ReadThread, // until the thread is read or the user goes back to the bookmarks
        Finish, // the user left the run: stop it
    };

    // migemo may be null (no C/Migemo): search then works without romaji patterns.
    MainLoop(VoiceMenu &vmenu, Speech &speech, UserSettings &settings, MainView &view, KeyTable &keytable,
        PowerOff &poweroff, ScreenReaders &screenReaders, Migemo *migemo = nullptr);
    ~MainLoop();
    MainLoop(const MainLoop &) = delete;
    MainLoop &operator=(const MainLoop &) = delete;

    // Start-up from the voice menu on; false when the voice menu could not start (the program
    // then ends once its message has been spoken).
    bool start();
    // The C/Migemo dictionary that Start opens (after the greeting) before its probe.
    void setMigemoDictionary(const QString &path) { m_migemoDict = path; }
    // The watch over readconv.txt that the main timer runs every tick; none when not set.
    void setReadConvWatch(ReadConvWatch *watch) { m_readconvWatch = watch; }
    // A romaji query to C/Migemo; empty when it is not open.
    QString migemoQuery(const QString &text) const;

    // Timer handlers.
    void timerReadTick();
    void timerMouseTick();
    void timerNumberTick();
    void timerAllReadTick();
    void timerScreenReaderBlockTick();

    // Key event of the hook; Ctrl and Shift come from setModifiers, called just before.
    void onKeyEvent(int KeyCode, bool KeyDown, bool Extension, bool alt, bool &Cancel);
    void setModifiers(bool ctrl, bool shift);
    // Puts a command (1 enter, 2 back, 4 help) into the queue served by the mouse timer; key is the
    // virtual key that gave it (0 for the mouse).
    void queueCommand(int code, int key = 0);
    // The F1 key or the middle mouse button held: up, down and the wheel move by 100.
    void setBigStep(bool on) { m_big_step = on; }
    // The list's selection on the menu's item (when there is one and the list holds it).
    void selectCurrentRow();

    // Called by the voice menu around each modal dialog.
    void openDialog();
    void closeDialog();
    // Where a post goes: the board in the thread list (a new thread), the thread while reading.
    QString getUrl(bool &machibbs, bool &suretate);
    void reload(bool Silent);
    // The window's close box: the exit menu, or the end when it says so.
    void closeRequested();
    void onResize(Qt::WindowStates state);
    void refreshDisplay();

    // Speech engine events, run inside Speech's audio start and stop.
    void onAudioStarted();
    void onAudioStopped();

    // State read by other parts of the program and by tests.
    bool m_end = false;
    bool m_busy = false;
    bool m_migemo = false;

    const QTimer &timerRead() const { return m_timerRead; }
    const QTimer &timerMouse() const { return m_timerMouse; }
    const QTimer &timerNumber() const { return m_timerNumber; }
    const QTimer &timerAllRead() const { return m_timerAllRead; }
    const QTimer &timerSrvBlock() const { return m_timerSrvBlock; }

    int cmdCount() const { return m_cmd_count; }
    int cmdQueue(int i) const { return i >= 0 && i < QueueSize ? m_cmd_queue[size_t(i)] : 0; }
    int typedNo() const { return m_typed_no; }
    bool bigStep() const { return m_big_step; }
    bool dialogOpen() const { return m_dialog_open; }
    int fgState() const { return m_fg_state; }
    AllReadStep allreadState() const { return allread_state; }
    int allreadPos() const { return allread_pos; }
    bool textExpanded() const { return text_expanded; }
    int selStart() const { return m_sel_start; }
    int selLen() const { return m_sel_len; }

private:
    void keyUp(int KeyCode);
    void keyDown(int KeyCode, bool alt);
    void resendAlt(int KeyCode, bool alt);
    void step(int n);
    void runWaitingCommand(int KeyCode);
    void updateCounters(int current, int total);
    void showListAndLevels(); // the list, the three levels and the counters
    void trackForeground();
    void exitSequence();
    bool threadHasMoreMessages() const;

    VoiceMenu &VMenu;
    Speech &m_speech;
    UserSettings &m_settings;
    MainView &m_view;
    KeyTable &m_keytable;
    PowerOff &m_poweroff;
    ScreenReaders &m_screenReaders;
    Migemo *m_migemoLib;
    QString m_migemoDict;
    ReadConvWatch *m_readconvWatch = nullptr;

    QTimer m_timerRead;
    QTimer m_timerMouse;
    QTimer m_timerNumber;
    QTimer m_timerAllRead;
    QTimer m_timerSrvBlock;

    std::array<int, QueueSize> m_cmd_queue {};
    int m_cmd_count = 0;
    int m_cmd_key = 0; // the key of the first waiting command; 0 for the mouse
    bool m_big_step = false;
    bool m_ctrl = false;
    bool m_shift = false;
    qint32 m_typed_no = 0;
    int m_sel_start = 0;
    int m_sel_len = 0;
    int m_fg_state = 1;
    qint64 m_fg_pid = 0;
    bool m_dialog_open = false;
    bool m_activated = false; // the main window has been in front once
    bool m_dialogActivated = false; // the open dialog has been in front once

    AllReadStep allread_state = AllReadStep::NextBookmark;
    int allread_pos = 0;
    bool text_expanded = false;
};
