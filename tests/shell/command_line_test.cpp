// The command line, and the program started from a terminal without a display.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include "shell/Application.h"

namespace {

// Each accepted text must parse without error into the expected kind, engine, file and time; each
// rejected text must set an error.
TEST(CommandLine, SpeechChoices)
{
    using Kind = SpeechChoice::Kind;
    struct Case {
        const char *text;
        Kind kind;
        // Empty where the kind takes no engine, module or voice.
        const char *engine; // Qt engine, or speech-dispatcher module and voice
        const char *file;
        int ms;
    };
    const Case accepted[] = {
        {"speechd", Kind::Speechd, "", "", 0},
        {"speechd:espeak-ng", Kind::Speechd, "espeak-ng:", "", 0},
        {"speechd:espeak-ng:Japanese+Adam", Kind::Speechd, "espeak-ng:Japanese+Adam", "", 0},
        {"qt", Kind::Qt, "", "", 0},
        {"qt:speechd", Kind::Qt, "speechd", "", 0},
        {"transcript", Kind::Transcript, "", "", 0},
        {"transcript:-", Kind::Transcript, "", "-", 0},
        {"transcript:/tmp/t.txt:40", Kind::Transcript, "", "/tmp/t.txt", 40},
        {"transcript:/tmp/a:b.txt:0", Kind::Transcript, "", "/tmp/a:b.txt", 0}, // a colon in the name
    };
    for (const Case &c : accepted) {
        const AppOptions o = Application::parseArguments(
            {QStringLiteral("talvoro"), QStringLiteral("--speech"), QString::fromLatin1(c.text)});
        EXPECT_TRUE(o.error.isEmpty()) << c.text << ": " << o.error.toStdString();
        EXPECT_EQ(o.speechChoice.kind, c.kind) << c.text;
        // For speechd with an expected module, module and voice are joined with a colon, so
        // "speechd:espeak-ng" with no voice is expected as "espeak-ng:"; otherwise, bare "speechd"
        // included, the engine field is compared and must be empty.
        const QString engine = c.kind == Kind::Speechd && *c.engine
            ? o.speechChoice.module + u':' + o.speechChoice.voice
            : o.speechChoice.engine;
        EXPECT_EQ(engine, QString::fromLatin1(c.engine)) << c.text;
        EXPECT_EQ(o.speechChoice.file, QString::fromLatin1(c.file)) << c.text;
        EXPECT_EQ(o.speechChoice.msPerChar, c.ms) << c.text;
    }

    // Misspelt names are no prefix of a good one; a time must be a whole number.
    for (const char *text : {"transcripts:-:0", "qtx", "bogus", "", "transcript:f:abc", "transcript:f:",
                             "transcript:f:-5", "transcript:f:1.5", "transcript:f:99999999999", "qt:a:b",
                             "speechd:a:b:c", "speechd::Japanese", "speechdx"}) {
        // The rejected texts cover a misspelt kind, an empty text, a time that is missing,
        // negative, fractional or too big for an int, and too many fields for qt or speechd.
        const AppOptions o = Application::parseArguments(
            {QStringLiteral("talvoro"), QStringLiteral("--speech"), QString::fromLatin1(text)});
        EXPECT_FALSE(o.error.isEmpty()) << text;
    }
}

TEST(CommandLine, ExtraWordsAndUnknownOptionsAreErrors)
{
    // A stray word after the options is an error, and the message names that word.
    const AppOptions extra = Application::parseArguments(
        {QStringLiteral("talvoro"), QStringLiteral("--workdir"), QStringLiteral("/tmp/w"), QStringLiteral("board")});
    EXPECT_TRUE(extra.error.contains(QStringLiteral("board"))) << extra.error.toStdString();
    EXPECT_FALSE(Application::parseArguments({QStringLiteral("talvoro"), QStringLiteral("--nope")}).error.isEmpty());
}

// A terminal without a display, nor XDG_RUNTIME_DIR, nor a platform chosen.
QProcessEnvironment terminalWithoutDisplay(const QString &configHome)
{
    // Starts from the test's own environment so the rest of it, such as PATH, still reaches the
    // child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display or platform given, the program must choose offscreen by itself;
    // QT_LOGGING_RULES goes too so logging settings from outside cannot change standard error.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "QT_LOGGING_RULES"})
        env.remove(QString::fromLatin1(name));
    // Settings go to a temporary folder, not the user's.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return env;
}

struct Finished {
    // -1 is kept when the run timed out; -2 marks a run that did not exit normally.
    int code = -1;
    QString out;
    QString err;
};

Finished runToEnd(const QProcessEnvironment &env, const QStringList &arguments)
{
    QProcess program;
    program.setProcessEnvironment(env);
    // The binary's path comes from the build as a macro.
    program.start(QStringLiteral(TALVORO_BINARY), arguments);
    Finished f;
    // After 60 s the child is killed and given 10 s more to be reaped; the result then keeps code
    // -1 and no output.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(10000);
        return f;
    }
    f.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    f.out = QString::fromUtf8(program.readAllStandardOutput());
    f.err = QString::fromUtf8(program.readAllStandardError());
    return f;
}

TEST(ProgramProcess, WithoutADisplayOptionsAreReadAndTheProgramRunsOffscreen)
{
    QTemporaryDir home;
    const QProcessEnvironment env = terminalWithoutDisplay(home.path());

    // Help exits with 0 and names the options, the config file and the quit key.
    const Finished help = runToEnd(env, {QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0) << help.err.toStdString();
    for (const char *text : {"Usage: talvoro", "--workdir", "--speech", "--board-list-url", "here",
                             "talvoro.conf", "Ctrl+Q"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(text))) << text;

    // Each bad command line must end with code 2 and an error prefixed with the program's name.
    for (const QStringList &wrong : {QStringList{QStringLiteral("--speech"), QStringLiteral("transcripts:-:0")},
                                     QStringList{QStringLiteral("--speech"), QStringLiteral("transcript:-:abc")},
                                     QStringList{QStringLiteral("extra")}}) {
        const Finished f = runToEnd(env, wrong);
        EXPECT_EQ(f.code, 2) << wrong.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(f.err.startsWith(QStringLiteral("talvoro: "))) << f.err.toStdString();
    }

    // A whole start (it ends by itself: no board list anywhere). Standard output carries the
    // speech, standard error only the program's own lines, none of Qt's warnings.
    QTemporaryDir work;
    // Port 1 on the loopback refuses at once and the working folder has no board list, so the
    // program speaks, fails and quits with code 1; "transcript:-" sends the speech to standard
    // output.
    const Finished run = runToEnd(env, {QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"),
                                        QStringLiteral("transcript:-:0"), QStringLiteral("--board-list-url"),
                                        QStringLiteral("http://127.0.0.1:1/bbsmenu.html")});
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(),
              QStringLiteral("Talvoroを起動しました、板リストのダウンロードに失敗しました。Talvoroを終了します。"));
    // There must be at least one line, and every line must carry the prefix, so any line from Qt
    // would fail the check.
    const QStringList errLines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_FALSE(errLines.isEmpty());
    for (const QString &line : errLines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("talvoro: "))) << line.toStdString();
}

// No Japanese voice: the message that a box would show goes to the terminal, and the program
// ends instead of waiting for a box that nobody can see or close.
TEST(ProgramProcess, WithoutADisplayStartMessagesGoToTheTerminal)
{
    QTemporaryDir home;
    QTemporaryDir work;
    // An engine name Qt has no backend for yields no Japanese voice.
    const Finished run = runToEnd(terminalWithoutDisplay(home.path()),
                                  {QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"),
                                   QStringLiteral("qt:no-such-engine"), QStringLiteral("--board-list-url"),
                                   QStringLiteral("http://127.0.0.1:1/bbsmenu.html")});
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("talvoro: no Japanese voice"))) << run.err.toStdString();
    // The shown message is one prefixed line and its reason another.
    EXPECT_GE(run.err.count(QStringLiteral("talvoro: ")), 2) << run.err.toStdString(); // the message, then why
}

// speech-dispatcher that accepts and never answers (left hanging without an audio device):
// Qt's backend would wait for it without end before the greeting.
TEST(ProgramProcess, SpeechDispatcherThatDoesNotAnswerFallsBackToTheTranscript)
{
    // Without the speechd backend the hanging case cannot be reached.
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "Qt's speech-dispatcher backend is not installed";
    QTemporaryDir home;
    QTemporaryDir work;
    const QString socketPath = home.filePath(QStringLiteral("speechd.sock"));
    // The server listens but never reads or writes, so the client connects and then waits for an
    // answer that never comes.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(socketPath));
    QProcessEnvironment env = terminalWithoutDisplay(home.path());
    // Points the speech-dispatcher client at the silent socket instead of a real daemon.
    env.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + socketPath);

    QElapsedTimer clock;
    clock.start();
    const Finished run = runToEnd(env, {QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"),
                                        QStringLiteral("qt"), QStringLiteral("--board-list-url"),
                                        QStringLiteral("http://127.0.0.1:1/bbsmenu.html")});
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    // Well under runToEnd's 60 s limit, so the program must give up on the silent daemon by itself
    // rather than be killed.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(run.err.contains(QStringLiteral("talvoro: speech-dispatcher did not answer"))) << run.err.toStdString();
    // The same spoken lines as the transcript run, showing that speech fell back to standard
    // output.
    EXPECT_EQ(run.out.trimmed(),
              QStringLiteral("Talvoroを起動しました、板リストのダウンロードに失敗しました。Talvoroを終了します。"));
}

} // namespace
