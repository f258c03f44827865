// Start-up to the greeting, and a key press to the item's text, as handed to the speech engine.
// Baseline: an empty Qt main window shown the same way (offscreen). Prints the ratios at the end.

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>

#include "RatioReporter.h"
#include "base/LineFile.h"
#include "platform/TranscriptSpeechControl.h"
#include "shell/Application.h"
#include "shell/MainForm.h"
#include "shell/MainLoop.h"

namespace {

// A transcript engine that notes when the first text is handed over.
class TimedSpeech : public TranscriptSpeechControl {
public:
    explicit TimedSpeech(QElapsedTimer &clock, qint64 &firstSpeakNs)
        : TranscriptSpeechControl(QStringLiteral("/dev/null"), 0), m_clock(clock), m_first(firstSpeakNs)
    {
    }
    void speak(const QString &text) override
    {
        if (m_first < 0)
            m_first = m_clock.nsecsElapsed();
        TranscriptSpeechControl::speak(text);
    }

private:
    QElapsedTimer &m_clock;
    qint64 &m_first;
};

struct Fixture {
    QTemporaryDir config;
    QTemporaryDir work;
    Fixture()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        // 1,000 boards in 20 categories.
        QStringList lines{QStringLiteral("20")};
        for (int c = 1; c <= 20; ++c)
            lines << QStringLiteral("カテゴリ%1").arg(c);
        lines << QStringLiteral("1000");
        for (int b = 0; b < 1000; ++b)
            lines << QStringLiteral("%1,http://127.0.0.1:1/b%2/,板その%2").arg(b / 50 + 1).arg(b);
        LineFile::writeLines(work.filePath(QStringLiteral("board.list")), lines);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

AppOptions options(QElapsedTimer &clock, qint64 &first)
{
    AppOptions o = Application::parseArguments({QStringLiteral("talvoro"), QStringLiteral("--workdir"),
                                                fixture().work.path(), QStringLiteral("--board-list-url"),
                                                QStringLiteral("http://127.0.0.1:1/bbsmenu.html")});
    o.speechFactory = [&clock, &first] { return std::make_unique<TimedSpeech>(clock, first); };
    return o;
}

// Both programs run without a network (a fresh network namespace, when the machine allows
// one): the start-up then reads the saved board list, as it does offline.
bool canIsolateNetwork()
{
    static const bool ok = QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("true")}) == 0;
    return ok;
}

// Time from starting a program until its first line on standard output.
double timeToFirstLine(QString program, QStringList args)
{
    if (canIsolateNetwork()) {
        args.prepend(program);
        args.prepend(QStringLiteral("-n"));
        program = QStringLiteral("unshare");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), fixture().config.path());
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    process.kill();
    process.waitForFinished(10000);
    // The lock of a killed program is released with it (flock): the next start takes it.
    return seconds;
}

void BM_EmptyWindowProcess(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timeToFirstLine(QStringLiteral(EMPTY_WINDOW_BINARY), {}));
}

// The greeting is the first line of the transcript on standard output.
void BM_TalvoroProcessToGreeting(benchmark::State &state)
{
    const QStringList args{QStringLiteral("--workdir"), fixture().work.path(), QStringLiteral("--speech"),
                           QStringLiteral("transcript:-:0"), QStringLiteral("--board-list-url"),
                           QStringLiteral("http://127.0.0.1:1/bbsmenu.html")};
    for (auto _ : state)
        state.SetIterationTime(timeToFirstLine(QStringLiteral(TALVORO_BINARY), args));
}

void BM_KeyDownToSpeech(benchmark::State &state)
{
    QElapsedTimer clock;
    qint64 first = -1;
    clock.start();
    auto app = std::make_unique<Application>(options(clock, first));
    app->start();
    QApplication::setActiveWindow(app->mainForm());
    for (auto _ : state) {
        first = -1;
        const qint64 before = clock.nsecsElapsed();
        QTest::keyPress(app->mainForm(), Qt::Key_Down);
        if (first < before) {
            state.SkipWithError("the key was not spoken");
            break;
        }
        state.SetIterationTime(double(first - before) / 1e9);
        QTest::keyRelease(app->mainForm(), Qt::Key_Down);
    }
}

BENCHMARK(BM_EmptyWindowProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_TalvoroProcessToGreeting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_KeyDownToSpeech)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        const auto window = r.timeOf("BM_EmptyWindowProcess");
        const auto startup = r.timeOf("BM_TalvoroProcessToGreeting");
        if (window && startup && *window > 0)
            std::printf("ratio startup-to-greeting / empty window: %.2f (goal <= 1.5)\n", *startup / *window);
        r.printTime("BM_KeyDownToSpeech", "key press to speech", 3, "us (goal < 1000 us)");
    });
}
