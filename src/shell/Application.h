#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSettings;
class ConfigStore;
class UserSettings;
class SpeechControl;
class ReadConv;
class ReadConvWatch;
class KanaReading;
class Speech;
class TextBoxSpeech;
class HelpMenu;
class HttpClient;
class NetworkProbe;
class VoiceMenu;
class MainForm;
class MainLoop;
class KeyHook;
class MouseHook;
class MouseInput;
class KeyTable;
class KeySynth;
class PowerOff;
class ScreenReaders;
class OrcaSettings;
class Sound;
class UrlOpener;
class MessageBoxPort;
class Migemo;
class SingleInstance;
class TerminalKeys;
class TerminalPrompt;

// The speech engine the command line names.
struct SpeechChoice {
    enum class Kind { Speechd, Qt, Transcript };
    Kind kind = Kind::Speechd;
    QString module;     // speech-dispatcher: the output module; empty: every module
    QString voice;      // speech-dispatcher: one voice of that module; empty: every Japanese voice
    QString engine;     // Qt: the Qt engine ("speechd"); empty: every engine
    QString file;       // transcript: the file; empty or "-": standard output
    int msPerChar = 0;  // transcript: simulated duration of one character
};

// What the command line asks for.
struct AppOptions {
    QString workdir;       // empty: $XDG_DATA_HOME/talvoro
    QString speech;        // "speechd[:MODULE[:VOICE]]", "qt[:ENGINE]" or "transcript[:FILE[:MS]]", as given
    SpeechChoice speechChoice;
    QString boardListUrl;  // overrides the stored board-menu address for this run
    bool help = false;
    bool version = false;
    QString error;         // a malformed command line
    // Makes the speech engine instead of --speech (benchmarks and tests measure through it).
    std::function<std::unique_ptr<SpeechControl>()> speechFactory;
    // Runs instead of ending the event loop when the exit sequence ends the program (tests).
    std::function<void()> onTerminate;
};

// The program's single owner: settings, speech, voice menu, main window and its logic,
// made once in main() (and anew by each GUI test).
class Application {
public:
    // Needs no application object: the options are read before any window system is touched.
    static AppOptions parseArguments(const QStringList &arguments);
    // "qt[:ENGINE]" or "transcript[:FILE[:MS]]"; false with error set when it is neither.
    static bool parseSpeech(const QString &text, SpeechChoice &choice, QString &error);
    static QString helpText();
    static QString defaultWorkdir();
    static QString settingsFile();
    // A read-only data file: the working folder first, then the installed or source data folder.
    static QString findDataFile(const QString &workdir, const QString &name);

    explicit Application(const AppOptions &options);
    ~Application();

    // Start-up up to the running main loop. False: another copy works on the same folder; that
    // has been said (spoken and on standard error) and the program ends with a failure status.
    // Otherwise the event loop runs until the exit sequence.
    bool start();
    // The status the program ends with: 0, or 1 when the start failed (said and on standard error).
    int exitStatus() const { return m_exitStatus; }

    MainForm *mainForm() const { return m_form.get(); }
    MainLoop *mainLoop() const { return m_loop.get(); }
    VoiceMenu *voiceMenu() const { return m_vmenu.get(); }
    UserSettings *settings() const { return m_settings.get(); }
    SpeechControl *speechControl() const { return m_control.get(); }
    Speech *speech() const { return m_speech.get(); }
    QString workdir() const { return m_workdir; }

private:
    std::unique_ptr<SpeechControl> makeSpeechControl() const;
    // False when the engine goes through speech-dispatcher and it does not answer in time.
    static bool speechDispatcherAnswers(const SpeechChoice &choice);
    // Offscreen: nobody sees the window; keys and messages go through the terminal.
    static bool withoutDisplay();
    void refuseStart();

    AppOptions m_options;
    QString m_workdir;
    int m_exitStatus = 0;
    std::unique_ptr<QSettings> m_qsettings;
    std::unique_ptr<ConfigStore> m_config;
    std::unique_ptr<UserSettings> m_settings;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<SpeechControl> m_control;
    std::unique_ptr<ReadConv> m_readconv;
    std::unique_ptr<ReadConvWatch> m_readconvWatch;
    std::unique_ptr<KanaReading> m_kanaReading;
    std::unique_ptr<Speech> m_speech;
    std::unique_ptr<TextBoxSpeech> m_boxSpeech;
    std::unique_ptr<HelpMenu> m_help;
    std::unique_ptr<HttpClient> m_web;
    std::unique_ptr<NetworkProbe> m_inet;
    std::unique_ptr<ScreenReaders> m_screenReaders;
    std::unique_ptr<OrcaSettings> m_orca;
    std::unique_ptr<Sound> m_sound;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<KeySynth> m_keySynth;
    std::unique_ptr<KeyTable> m_keytable;
    std::unique_ptr<PowerOff> m_poweroff;
    std::unique_ptr<Migemo> m_migemo;
    std::unique_ptr<MainForm> m_form;
    std::unique_ptr<MessageBoxPort> m_messages;
    std::unique_ptr<VoiceMenu> m_vmenu;
    std::unique_ptr<MainLoop> m_loop;
    std::unique_ptr<KeyHook> m_hook;
    // The window's mouse, on while the key hook is.
    std::unique_ptr<MouseInput> m_mouse;
    std::unique_ptr<MouseHook> m_mouseHook;
    // Keys from the terminal when there is no display; null otherwise.
    std::unique_ptr<TerminalKeys> m_terminalKeys;
    // The input boxes' line, typed at that terminal.
    std::unique_ptr<TerminalPrompt> m_prompt;
};
