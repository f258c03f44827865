// From the end of a spoken part (the audio-stop event) to the next part handed to the speech
// engine on the next main-timer tick, while the 1,000-message sample thread is read.
// Goal: our own work under 1 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include "RatioReporter.h"
#include "menu/VoiceMenu.h"
#include "platform/TranscriptSpeechControl.h"
#include "shell/Application.h"
#include "shell/MainLoop.h"
#include "speech/Speech.h"
#include "support/SampleBbs.h"

namespace {

// Notes when a text is handed over; never raises events of its own (the bench raises them).
class SilentSpeech : public TranscriptSpeechControl {
public:
    SilentSpeech(QElapsedTimer &clock, qint64 &handed)
        : TranscriptSpeechControl(QStringLiteral("/dev/null"), 0), m_clock(clock), m_handed(handed)
    {
    }
    void speak(const QString &) override { m_handed = m_clock.nsecsElapsed(); }
    void stop() override {}
    int speakingStatus() const override { return 1; }

private:
    QElapsedTimer &m_clock;
    qint64 &m_handed;
};

void enterNamed(VoiceMenu &menu, const QString &text)
{
    for (int i = 1; i <= menu.getItemNum(); ++i) {
        if (menu.getItem(i) == text) {
            menu.select(i, true);
            menu.enter();
            return;
        }
    }
}

void audioStopToNextPart(benchmark::State &state)
{
    SampleBbs bbs;
    QTemporaryDir config;
    QTemporaryDir work;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QElapsedTimer clock;
    clock.start();
    qint64 handed = -1;
    AppOptions options = Application::parseArguments({QStringLiteral("talvoro"), QStringLiteral("--workdir"),
                                                      work.path(), QStringLiteral("--board-list-url"),
                                                      bbs.boardMenuUrl()});
    options.speechFactory = [&] { return std::make_unique<SilentSpeech>(clock, handed); };
    Application app(options);
    app.start();
    VoiceMenu &menu = *app.voiceMenu();
    menu.jumpCategory();
    enterNamed(menu, QStringLiteral("趣味"));
    enterNamed(menu, QStringLiteral("鉄道"));
    menu.select(1, true);
    menu.enter(); // the 1,000-message thread, reading on
    if (menu.getMenuNo() != 35) {
        state.SkipWithError("the thread did not open");
        return;
    }
    for (auto _ : state) {
        if (!menu.isReadable()) {
            menu.enter(); // read again from the current message
        }
        handed = -1;
        const qint64 start = clock.nsecsElapsed();
        app.speech()->onAudioStop();
        app.mainLoop()->timerReadTick();
        if (handed < 0) {
            state.SkipWithError("no part was handed over");
            break;
        }
        state.SetIterationTime(double(handed - start) / 1e9);
    }
}
BENCHMARK(audioStopToNextPart)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        r.printTime("audioStopToNextPart", "audio stop to the next part", 1, "us per part (goal < 1000 us)");
    });
}
