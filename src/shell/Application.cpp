/*
 * Parses the command line, chooses a speech engine and, in start(), builds the program's services
 * in dependency order: settings, speech control, the single-instance lock, reading conversion,
 * text-box speech, screen-reader cooperation, the main window, the voice menu, the main loop and
 * the key and mouse hooks. start() returns false only when another copy holds the working folder,
 * after that refusal has been spoken; a failed main-loop start still shows the window but sets
 * exit status 1. Speech falls back to a transcript on standard output when speech-dispatcher
 * cannot be reached, and without a display the keys come from the terminal.
 */
#include "shell/Application.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTextToSpeech>
#include <cstdio>

#include "base/ConfigStore.h"
#include "base/WorkFolder.h"
#include "board/HttpClient.h"
#include "board/NetworkProbe.h"
#include "menu/UserSettings.h"
#include "menu/HelpMenu.h"
#include "menu/VoiceMenu.h"
#include "platform/LibspeechdClient.h"
#include "platform/LogindPowerOff.h"
#include "platform/Migemo.h"
#include "platform/LinuxOrcaSettings.h"
#include "platform/OrcaPresence.h"
#include "platform/ProcessSound.h"
#include "platform/QtSpeechControl.h"
#include "platform/SingleInstance.h"
#include "platform/SpeechDispatcherControl.h"
#include "platform/SpeechDispatcherProbe.h"
#include "platform/TranscriptSpeechControl.h"
#include "platform/XTestKeySynth.h"
#include "post/widgets/TextBoxSpeech.h"
#include "shell/KeyTable.h"
#include "shell/DesktopUrlOpener.h"
#include "shell/KeyHook.h"
#include "shell/MainForm.h"
#include "shell/MainLoop.h"
#include "shell/MouseHook.h"
#include "shell/MouseInput.h"
#include "shell/TerminalKeys.h"
#include "shell/TerminalMessageBox.h"
#include "shell/TerminalPrompt.h"
#include "shell/WidgetMessageBox.h"
#include "speech/KanaReading.h"
#include "speech/ReadConv.h"
#include "speech/ReadConvWatch.h"
#include "speech/OrcaCooperation.h"
#include "speech/ScreenReaderList.h"
#include "speech/Speech.h"

// Start-up timings are debug messages, printed only when this category's debug output is enabled;
// by default it shows warnings and above.
Q_LOGGING_CATEGORY(lcStartup, "talvoro.startup", QtWarningMsg)

namespace {
const QString HomePageKey = QStringLiteral("Config/HomePageUrl");
const QString DefaultHomePage = QStringLiteral("https://talvoro.invalid/");
const QString ReadConvFile = QStringLiteral("readconv.txt");
const QString AlreadyRunning = QStringLiteral("Talvoroはこの作業フォルダで既に起動しています。");
// Longest wait, in milliseconds, for the refusal message to be heard before the program ends.
constexpr int RefusalSpeechLimitMs = 10000;
// speech-dispatcher starts within about 2 s and answers a client at once; one that does
// neither in these bounds is not waited for.
constexpr int SpeechdSpawnBoundMs = 5000;
constexpr int SpeechdAnswerBoundMs = 3000;
} // namespace

AppOptions Application::parseArguments(const QStringList &arguments)
{
    // On an error the options parsed so far stay set, and the caller reads options.error.
    AppOptions options;
    QCommandLineParser parser;
    const QCommandLineOption workdir(QStringLiteral("workdir"), QString(), QStringLiteral("DIR"));
    // "speechd" is the default value, so a command line without --speech still goes through
    // parseSpeech.
    const QCommandLineOption speech(QStringLiteral("speech"), QString(), QStringLiteral("ENGINE"), QStringLiteral("speechd"));
    const QCommandLineOption url(QStringLiteral("board-list-url"), QString(), QStringLiteral("URL"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOptions({workdir, speech, url, help, version});
    // An unknown option or a missing value returns at once with only the error set.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    options.workdir = parser.value(workdir);
    options.speech = parser.value(speech);
    options.boardListUrl = parser.value(url);
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    // The program takes no positional arguments; the first one found is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        options.error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return options;
    }
    // parseSpeech fills speechChoice and, on failure, error; its boolean result is not needed
    // here.
    parseSpeech(options.speech, options.speechChoice, options.error);
    return options;
}

bool Application::parseSpeech(const QString &text, SpeechChoice &choice, QString &error)
{
    // QString::split yields at least one part, so first() has an element even for an empty text;
    // "speechd:MOD:VOICE" gives three parts.
    const QStringList parts = text.split(QLatin1Char(':'));
    choice = SpeechChoice();
    if (parts.first() == QLatin1String("speechd")) {
        // Accepts speechd, speechd:MODULE and speechd:MODULE:VOICE; rejects more than three fields
        // or a voice after an empty module, as in "speechd::VOICE".
        if (parts.size() > 3 || (parts.size() == 3 && parts[1].isEmpty())) {
            error = QStringLiteral("--speech speechd takes a module and one of its voices: ") + text;
            return false;
        }
        // value() yields an empty string for a field that is absent.
        choice.module = parts.value(1);
        choice.voice = parts.value(2);
        return true;
    }
    if (parts.first() == QLatin1String("qt")) {
        // The kind is set before the field check, so it is already Qt when an error is returned.
        choice.kind = SpeechChoice::Kind::Qt;
        if (parts.size() > 2) {
            error = QStringLiteral("--speech qt takes one engine name: ") + text;
            return false;
        }
        choice.engine = parts.value(1);
        return true;
    }
    if (parts.first() == QLatin1String("transcript")) {
        choice.kind = SpeechChoice::Kind::Transcript;
        // "transcript" and "transcript:FILE" leave msPerChar at SpeechChoice's default.
        if (parts.size() <= 2) {
            choice.file = parts.value(1);
            return true;
        }
        // The last field is the time per character; the file name may hold colons itself.
        const QString ms = parts.last();
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // The regex rejects signs and spaces that toInt would take; toInt still fails on a number
        // too large for an int. Example: "transcript:a:b:250" gives 250 ms.
        bool ok = digits.match(ms).hasMatch();
        choice.msPerChar = ok ? ms.toInt(&ok) : 0;
        if (!ok) {
            error = QStringLiteral("--speech transcript:FILE:MS needs MS as a whole number of milliseconds, not \"")
                + ms + QStringLiteral("\"");
            return false;
        }
        // The middle parts are joined back with colons; in that example the file is "a:b".
        choice.file = parts.mid(1, parts.size() - 2).join(QLatin1Char(':'));
        return true;
    }
    error = QStringLiteral("unknown speech engine \"") + text
        + QStringLiteral("\": use speechd[:MODULE[:VOICE]], qt[:ENGINE] or transcript[:FILE[:MS]]");
    return false;
}

QString Application::helpText()
{
    return QStringLiteral(
               "Usage: talvoro [--workdir DIR] [--speech ENGINE] [--board-list-url URL]\n"
               "Reads 2ch-style bulletin boards aloud, used with the keyboard alone.\n"
               "\n"
               "Options:\n"
               "  --workdir DIR         working folder: board list, logs, bookmarks\n"
               "                        (default $XDG_DATA_HOME/talvoro, here %1)\n"
               "  --speech ENGINE       speechd[:MODULE[:VOICE]]: speech-dispatcher (the default), every\n"
               "                        Japanese voice of every output module (without espeak-ng's\n"
               "                        variants of each), or of MODULE, or VOICE alone;\n"
               "                        when speech-dispatcher does not answer, the transcript on standard\n"
               "                        output is used instead.\n"
               "                        qt[:ENGINE]: Qt TextToSpeech, for systems without speech-dispatcher.\n"
               "                        transcript[:FILE[:MS]]: each spoken text as one UTF-8 line on\n"
               "                        FILE (none or \"-\": standard output); a text takes MS\n"
               "                        milliseconds per character (default 0).\n"
               "  --board-list-url URL  the board-menu page for this run only\n"
               "  -h, --help            show this help\n"
               "  -v, --version         show the version\n"
               "\n"
               "Settings: $XDG_CONFIG_HOME/talvoro/talvoro.conf (here %2).\n"
               "Without a display the program runs offscreen and reads its keys from the terminal;\n"
               "there Ctrl+Q ends it once the text being spoken has been said.\n"
               "Exit status: 0 after a normal end; 1 when it could not start (another copy uses the\n"
               "working folder, no board list, no help file, no Japanese voice); 2 for a wrong command line.\n")
        .arg(QDir::toNativeSeparators(defaultWorkdir()), QDir::toNativeSeparators(settingsFile()));
}

QString Application::defaultWorkdir()
{
    // Under the XDG defaults this is ~/.local/share/talvoro.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/talvoro");
}

bool Application::withoutDisplay()
{
    // Both platforms open no window anyone can see or type into.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QString Application::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/talvoro/talvoro.conf");
}

QString Application::findDataFile(const QString &workdir, const QString &name)
{
    // Searched in order: the working folder, the share folder beside the installed binary, then
    // the folder named by TALVORO_SOURCE_DATA_DIR.
    const QStringList places{
        workdir,
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/talvoro"),
        QStringLiteral(TALVORO_SOURCE_DATA_DIR),
    };
    for (const QString &dir : places) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    // When no place has the file, the working folder's path is returned anyway, so the caller gets
    // a path that does not exist.
    return QDir(workdir).filePath(name);
}

Application::Application(const AppOptions &options) : m_options(options) {}

Application::~Application()
{
    // The key hook is removed first, so no key reaches the loop while the program is ending.
    if (m_hook)
        m_hook->remove();
    // Orca speaks for the program again once it has gone.
    if (m_screenReaders)
        m_screenReaders->leave();
}

void Application::refuseStart()
{
    std::fprintf(stderr, "talvoro: another copy of the program is using the working folder %s\n",
                 qPrintable(QDir::toNativeSeparators(m_workdir)));
    // Said in a Japanese voice when there is one, and heard before the program ends (bounded:
    // an engine that never reports the end must not keep the program).
    for (int i = 1; i <= m_control->engineCount(); ++i) {
        // Engines count from 1; the first Japanese one is chosen, and without one the current
        // engine stays.
        if (SpeechControl::isJapaneseLanguage(m_control->language(i))) {
            m_control->selectEngine(i);
            break;
        }
    }
    QEventLoop wait;
    bool heard = false;
    // The handler is connected before speak(), so an audioStop raised during speak() itself is
    // still caught.
    QObject::connect(m_control.get(), &SpeechControl::audioStop, &wait, [&] {
        heard = true;
        wait.quit();
    });
    QTimer::singleShot(RefusalSpeechLimitMs, &wait, &QEventLoop::quit);
    m_control->speak(AlreadyRunning);
    // A quit() during speak() would come before exec() and not end a loop started afterwards, so
    // the loop is skipped when the text was already heard; otherwise it ends at audioStop or after
    // the time limit.
    if (!heard)
        wait.exec();
}

std::unique_ptr<SpeechControl> Application::makeSpeechControl() const
{
    // A factory in the options takes precedence over every --speech choice, the transcript
    // included.
    if (m_options.speechFactory)
        return m_options.speechFactory();
    const SpeechChoice &choice = m_options.speechChoice;
    // A transcript chosen on the command line needs no server and skips the probe.
    if (choice.kind == SpeechChoice::Kind::Transcript)
        return std::make_unique<TranscriptSpeechControl>(choice.file, choice.msPerChar);
    // Said once, whether at the start or when the server stops answering later.
    const auto transcript = [](const char *why) {
        std::fprintf(stderr, "talvoro: %s; speaking into the transcript on standard output instead\n", why);
        return std::make_unique<TranscriptSpeechControl>(QString(), 0);
    };
    // The probe runs before any engine is built; a Qt engine that does not use speech-dispatcher
    // skips it and answers true.
    if (!speechDispatcherAnswers(choice))
        return transcript("speech-dispatcher did not answer");
    if (choice.kind == SpeechChoice::Kind::Qt)
        return std::make_unique<QtSpeechControl>(choice.engine);
    // The callback gives SpeechDispatcherControl a standard-output transcript, reported as the
    // server having stopped answering.
    auto control = std::make_unique<SpeechDispatcherControl>(
        std::make_unique<LibspeechdClient>(), [transcript] { return transcript("speech-dispatcher stopped answering"); },
        choice.module, choice.voice);
    // The reason for the failed open is printed before the fallback message.
    if (!control->isOpen()) {
        std::fprintf(stderr, "talvoro: %s\n", qPrintable(control->openError()));
        return transcript("speech-dispatcher could not be used");
    }
    return control;
}

bool Application::speechDispatcherAnswers(const SpeechChoice &choice)
{
    const QString speechd = QStringLiteral("speechd");
    // Example: "qt:flite" returns true without probing; "qt" or "qt:speechd" is probed only when
    // Qt lists a speechd engine, and any speechd choice is always probed.
    if (choice.kind == SpeechChoice::Kind::Qt
        && (!(choice.engine.isEmpty() || choice.engine == speechd)
            || !QTextToSpeech::availableEngines().contains(speechd)))
        return true; // Qt does not go through speech-dispatcher
    // The probe is bounded by the two limits above, so an absent server delays start-up by a
    // bounded time.
    SpeechDispatcherProbe probe(SpeechdSpawnBoundMs, SpeechdAnswerBoundMs);
    return probe.answers(SpeechDispatcherProbe::defaultAddress(QProcessEnvironment::systemEnvironment()));
}

bool Application::start()
{
    QElapsedTimer clock;
    clock.start();
    // An empty --workdir means the default folder under the user's data location.
    m_workdir = m_options.workdir.isEmpty() ? defaultWorkdir() : m_options.workdir;
    // A folder that cannot be made or written leaves the program running without its files.
    QDir().mkpath(m_workdir);
    // Made absolute after mkpath, so a relative --workdir is resolved once against the current
    // directory.
    m_workdir = QDir(m_workdir).absolutePath();
    if (!WorkFolder(m_workdir).canWrite())
        std::fprintf(stderr, "talvoro: the working folder cannot be written: %s\n", qPrintable(m_workdir));

    m_qsettings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                              QStringLiteral("talvoro"), QStringLiteral("talvoro"));
    m_config = std::make_unique<ConfigStore>(*m_qsettings);
    m_settings = std::make_unique<UserSettings>(*m_config);
    // The error is kept and shown only after a message box exists.
    const QString settingsError = m_settings->initialize();

    qCDebug(lcStartup) << "settings" << clock.elapsed();
    // The speech control comes before the single-instance lock because refuseStart speaks through
    // it.
    m_control = makeSpeechControl();
    qCDebug(lcStartup) << "speech engine" << clock.elapsed();
    m_instance = std::make_unique<SingleInstance>(m_workdir);
    // A second copy on the same working folder stops here, before any file in it is loaded.
    if (!m_instance->tryLock()) {
        refuseStart();
        return false;
    }
    qCDebug(lcStartup) << "single instance" << clock.elapsed();
    m_readconv = std::make_unique<ReadConv>();
    // The conversion table comes from the working folder only, not from findDataFile's other
    // places.
    m_readconv->load(QDir(m_workdir).filePath(ReadConvFile));
    // Its dictionary is opened by the first text that needs it, not here.
    m_kanaReading = std::make_unique<KanaReading>([this] { return m_settings->intValue(Setting::KanjiReading); });
    m_speech = std::make_unique<Speech>(
        *m_control, [this] { return m_settings->intValue(Setting::PitchLevel); }, *m_readconv,
        m_kanaReading.get());
    // Watches the same file that was just loaded.
    m_readconvWatch = std::make_unique<ReadConvWatch>(*m_readconv, *m_speech, QDir(m_workdir).filePath(ReadConvFile));
    // The text boxes' speech; without a dictionary its readings are empty.
    m_boxSpeech = std::make_unique<TextBoxSpeech>(
        *m_speech, *m_settings, [this](Setting s, const QString &value) { m_settings->setValue(s, value); },
        [this] { return m_vmenu && m_vmenu->isProtalker(); });
    // Each dictionary name resolves through findDataFile, so a missing file yields a path in the
    // working folder.
    m_boxSpeech->loadDictionaries([this](const QString &name) { return findDataFile(m_workdir, name); });
    m_help = std::make_unique<HelpMenu>();
    m_web = std::make_unique<HttpClient>(m_workdir);
    m_inet = std::make_unique<NetworkProbe>();
    // The three Windows readers cannot exist here; Orca is the one reader looked for. Orca knows
    // the program by its name on the accessibility bus, the application name.
    std::vector<std::unique_ptr<ScreenReader>> readers;
    readers.push_back(std::make_unique<OrcaCooperation>(
        [] { return OrcaPresence([] { return QDBusConnection::sessionBus(); }).isRunning(); },
        std::make_unique<OrcaRemoteControl>([] { return QDBusConnection::sessionBus(); },
                                            QCoreApplication::applicationName()),
        [this] { return m_settings->value(Setting::ScreenReaderUse) == QLatin1String("1"); }));
    m_screenReaders = std::make_unique<ScreenReaderList>(std::move(readers));
    // Initialized once, right after the list takes ownership of its readers.
    m_screenReaders->initialize();
    m_orca = std::make_unique<LinuxOrcaSettings>(
        OrcaRemoteControl([] { return QDBusConnection::sessionBus(); }, QCoreApplication::applicationName()),
        OrcaAppSettingsFile(OrcaAppSettingsFile::defaultOrcaFolder(), QCoreApplication::applicationName()));
    m_sound = std::make_unique<ProcessSound>();
    m_urlOpener = std::make_unique<DesktopUrlOpener>();
    m_keySynth = std::make_unique<XTestKeySynth>();
    m_keytable = std::make_unique<KeyTable>(*m_keySynth);
    // The key table is initialized once it has the key synthesizer it needs.
    m_keytable->initialize();
    m_poweroff = std::make_unique<LogindPowerOff>();
    m_migemo = std::make_unique<Migemo>();

    qCDebug(lcStartup) << "services" << clock.elapsed();
    m_form = std::make_unique<MainForm>(*m_settings, *m_config);
    qCDebug(lcStartup) << "main window" << clock.elapsed();
    // A terminal message box without a display, otherwise dialogs owned by the main window.
    if (withoutDisplay())
        m_messages = std::make_unique<TerminalMessageBox>();
    else
        m_messages = std::make_unique<WidgetMessageBox>(m_form.get());
    // The settings error from initialize() is shown now that a message box exists.
    if (!settingsError.isEmpty())
        m_messages->showMessage(settingsError, MessageBoxPort::Icon::None);
    m_form->restorePlacement();
    // Dialogs get the end sound's path and the text-box speech, whose filter their boxes attach
    // to.
    m_form->setDialogContext(DialogContext{*m_speech, *m_help, *m_screenReaders, *m_sound, *m_settings, *m_config,
                                           findDataFile(m_workdir, QStringLiteral("ir_end.wav")), {},
                                           m_boxSpeech.get()});

    // The default home page is written only when the setting is absent, so a user's value is never
    // replaced.
    if (!m_config->contains(HomePageKey))
        m_config->setValue(HomePageKey, DefaultHomePage);
    // The help file and sound paths come from findDataFile; the sound folder is the one holding
    // ir_begin.wav.
    VoiceMenuContext ctx{*m_settings,
                         *m_config,
                         *m_speech,
                         *m_help,
                         *m_form,
                         *m_messages,
                         *m_screenReaders,
                         *m_urlOpener,
                         *m_sound,
                         *m_web,
                         *m_inet,
                         m_workdir,
                         findDataFile(m_workdir, QStringLiteral("help.txt")),
                         m_config->value(HomePageKey),
                         QFileInfo(findDataFile(m_workdir, QStringLiteral("ir_begin.wav"))).absolutePath(),
                         m_options.boardListUrl,
                         m_orca.get()};
    qCDebug(lcStartup) << "placement" << clock.elapsed();
    m_vmenu = std::make_unique<VoiceMenu>(ctx);
    m_loop = std::make_unique<MainLoop>(*m_vmenu, *m_speech, *m_settings, *m_form, *m_keytable, *m_poweroff,
                                        *m_screenReaders, m_migemo.get());
    // The hook's modifiers are read on each key and passed to the loop before the key itself;
    // m_hook is only used once the callback runs, after it is assigned.
    m_hook = std::make_unique<KeyHook>([this](int key, bool down, bool extension, bool alt, bool &cancel) {
        const Qt::KeyboardModifiers mods = m_hook->modifiers();
        m_loop->setModifiers(mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier));
        m_loop->onKeyEvent(key, down, extension, alt, cancel);
    });
    // The form needs the loop, menu and hook before it is shown.
    m_form->attach(m_loop.get(), m_vmenu.get(), m_hook.get());
    m_mouse = std::make_unique<MouseInput>(*m_loop, *m_vmenu, *m_form);
    // Mouse input counts only while the key hook is installed, that is, while no dialog has the
    // keys.
    m_mouseHook = std::make_unique<MouseHook>(*m_mouse, [this] { return m_hook->isInstalled(); });
    // A termination callback from the options replaces the form's own way of ending.
    if (m_options.onTerminate)
        m_form->setTerminate(m_options.onTerminate);

    // C/Migemo with the working folder's dictionary, else the system's; MainLoop probes it.
    m_loop->setReadConvWatch(m_readconvWatch.get());
    // The dictionary path is found once here; the loop probes it.
    m_loop->setMigemoDictionary(Migemo::findDictionary(m_workdir));
    // The window's load: everything up to the greeting runs before it is shown.
    if (!m_loop->start()) {
        // Said aloud; the program ends once that has been heard, with a failure status.
        std::fprintf(stderr, "talvoro: %s\n", qPrintable(m_vmenu->startFailure()));
        // start() still returns true; the failure reaches the caller only through this exit
        // status.
        m_exitStatus = 1;
    }
    qCDebug(lcStartup) << "loaded" << clock.elapsed();
    // The window is shown before its handle is watched and before the hook is enabled, so the
    // mouse hook gets a real window handle.
    m_form->show();
    m_mouseHook->watch(m_form->windowHandle());
    m_form->activateWindow();
    m_form->setHookEnabled(true);
    qCDebug(lcStartup) << "shown" << clock.elapsed();

    // Without a display nobody can type into the window: read the keys from the terminal.
    if (withoutDisplay()) {
        // Each terminal key is fed as a press followed by a release; cancel is not acted on.
        m_terminalKeys = std::make_unique<TerminalKeys>([this](int vk, bool ctrl, bool shift, bool alt) {
            // Like the window's hook: no keys while a dialog has them.
            if (!m_hook->isInstalled())
                return;
            m_loop->setModifiers(ctrl, shift);
            bool cancel = false;
            m_loop->onKeyEvent(vk, true, false, alt, cancel);
            m_loop->onKeyEvent(vk, false, false, alt, cancel);
        });
        // When the terminal cannot be read, the program goes on without key input.
        if (m_terminalKeys->start()) {
            std::fputs("talvoro: no display; keys are read from this terminal (Ctrl+Q ends the program once the text being spoken is said)\n", stderr);
            // The input boxes cannot be seen: their line is typed at the terminal.
            m_prompt = std::make_unique<TerminalPrompt>(
                *m_terminalKeys, [this](const QString &text) { m_speech->speakText(text); });
            // Input dialogs are replaced by the terminal prompt, which gets the caption, comment
            // and preset text.
            m_form->setTextPrompt([this](const QString &caption, const QString &comment, const QString &preset) {
                return m_prompt->ask(caption, comment, preset);
            });
        } else {
            m_terminalKeys.reset();
        }
    }
    // Reached even after a failed main-loop start; only refuseStart's path returns false.
    return true;
}
