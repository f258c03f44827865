#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <thread>

#include "platform/SpeechDispatcherControl.h"
#include "platform/TranscriptSpeechControl.h"

// The speech-dispatcher engine over a fake client: the test fires the server's events.
namespace {

using Event = SpeechDispatcherClient::Event;

struct FakeServer {
    bool refuse = false; // open fails
    int sayFailures = 0; // the next say calls that fail (a connection that is gone)
    bool cancelFails = false;
    QStringList modules{QStringLiteral("espeak-ng"), QStringLiteral("festival")};
    QHash<QString, QList<SpeechDispatcherClient::Voice>> voices{
        {QStringLiteral("espeak-ng"),
         {{QStringLiteral("Japanese"), QStringLiteral("ja"), QStringLiteral("none")},
          {QStringLiteral("English"), QStringLiteral("en"), QStringLiteral("none")},
          {QStringLiteral("Japanese+Adam"), QStringLiteral("ja"), QStringLiteral("Adam")},
          {QStringLiteral("Jam"), QStringLiteral("jam"), QStringLiteral("none")}}},
        {QStringLiteral("festival"), {{QStringLiteral("kal"), QStringLiteral("en-US"), QStringLiteral("none")}}},
    };

    int opens = 0;
    QStringList said;
    int cancels = 0;
    int listings = 0;
    int rate = 0, pitch = 0, volume = 0;
    int levelRequests = 0; // rate, pitch and volume requests
    QString module, language, voice;
    SpeechDispatcherClient::EventHandler handler;
};

class FakeClient final : public SpeechDispatcherClient {
public:
    explicit FakeClient(FakeServer &server) : s(server) {}
    bool open(const EventHandler &handler, QString &error) override
    {
        ++s.opens;
        if (s.refuse) {
            error = QStringLiteral("refused");
            return false;
        }
        s.handler = handler;
        return true;
    }
    void close() override { s.handler = nullptr; }
    qint64 say(const QString &text) override
    {
        if (s.sayFailures > 0) {
            --s.sayFailures;
            return -1;
        }
        s.said << text;
        return s.said.size() + 100;
    }
    bool cancel() override
    {
        ++s.cancels;
        return !s.cancelFails;
    }
    bool setRate(int v) override { return ++s.levelRequests, s.rate = v, true; }
    bool setPitch(int v) override { return ++s.levelRequests, s.pitch = v, true; }
    bool setVolume(int v) override { return ++s.levelRequests, s.volume = v, true; }
    QStringList modules() override { return s.modules; }
    bool setModule(const QString &m) override { return s.module = m, true; }
    bool setLanguage(const QString &l) override { return s.language = l, true; }
    bool setVoice(const QString &v) override { return s.voice = v, true; }
    QList<Voice> voices() override
    {
        ++s.listings;
        return s.voices.value(s.module);
    }

private:
    FakeServer &s;
};

class SpeechDispatcherControlTest : public ::testing::Test {
protected:
    std::unique_ptr<SpeechDispatcherControl> make(const QString &module = {}, const QString &voice = {})
    {
        auto c = std::make_unique<SpeechDispatcherControl>(
            std::make_unique<FakeClient>(server),
            [this] {
                ++fallbacks;
                return std::make_unique<TranscriptSpeechControl>(transcript, 0);
            },
            module, voice);
        starts = std::make_unique<QSignalSpy>(c.get(), &SpeechControl::audioStart);
        stops = std::make_unique<QSignalSpy>(c.get(), &SpeechControl::audioStop);
        return c;
    }
    // The message id of the n-th text the server took (from 1).
    static quint64 id(int n) { return quint64(n + 100); }

    FakeServer server;
    QTemporaryDir dir;
    QString transcript = dir.filePath(QStringLiteral("transcript.txt"));
    int fallbacks = 0;
    std::unique_ptr<QSignalSpy> starts, stops;
};

TEST_F(SpeechDispatcherControlTest, EventsCountOnlyForTheTextHandedOverLast)
{
    // Each row: what happens, in order; then how many starts and stops the program hears.
    // "sN" speak the N-th text, "x" stop, "bN"/"eN"/"cN" BEGIN/END/CANCEL of the N-th text,
    // "lN" its last sound (the mark at its end).
    struct Case {
        const char *steps;
        int starts, stops, status;
    };
    const Case cases[] = {
        {"s1 b1 e1", 1, 1, 0},
        {"s1 e1", 0, 1, 0}, // ended without a start (a module error): still ended
        {"s1 b1 x c1", 1, 1, 0}, // stopped while heard: its CANCEL is the one stop
        {"s1 b1 x c1 e1", 1, 1, 0}, // a second end of it is no second stop
        {"s1 x c1 b1", 0, 0, 0}, // stopped before it was heard: nothing, a late BEGIN neither
        {"s1 b1 x s2 c1 b2", 2, 0, 1}, // the stopped text's CANCEL is not the next text's end
        {"s1 b1 x s2 c1 b2 e2", 2, 1, 0},
        {"s1 b1 x s2 e1 b2 e1 e2", 2, 1, 0}, // an END of the stopped text, even twice
        {"s1 b1 x s2 x c1 c2", 1, 1, 0}, // stopped again before its start: one stop all the same
        {"s1 b1 e7 c9 b8", 1, 0, 1}, // events of other messages
        {"s1 b1 l1", 1, 1, 0}, // the last sound ends it, before the silence after it
        {"s1 b1 l1 e1", 1, 1, 0}, // its END is no second stop
        {"s1 l1 e1", 0, 1, 0}, // a mark before any start is no end
        {"s1 b1 l1 s2 c1 b2", 2, 1, 1}, // the cut silence's CANCEL is not the next text's end
        {"s1 b1 l1 s2 b2 l1 e1 l2", 2, 2, 0},
    };
    for (const Case &c : cases) {
        server = FakeServer();
        auto control = make();
        for (const QString &step : QString::fromLatin1(c.steps).split(u' ')) {
            const int n = step.mid(1).toInt();
            switch (step[0].toLatin1()) {
            case 's':
                control->speak(QStringLiteral("text %1").arg(n));
                break;
            case 'x':
                control->stop();
                break;
            case 'b':
                control->onClientEvent(Event::Begin, id(n));
                break;
            case 'e':
                control->onClientEvent(Event::End, id(n));
                break;
            case 'c':
                control->onClientEvent(Event::Cancel, id(n));
                break;
            case 'l':
                control->onClientEvent(Event::LastSound, id(n));
                break;
            }
        }
        control->stopTick(); // a stop bound running out later changes nothing
        EXPECT_EQ(starts->count(), c.starts) << c.steps;
        EXPECT_EQ(stops->count(), c.stops) << c.steps;
        EXPECT_EQ(control->speakingStatus(), c.status) << c.steps;
        EXPECT_EQ(fallbacks, 0) << c.steps;
    }
}

TEST_F(SpeechDispatcherControlTest, StopCancelsOwnMessagesOnlyWhenSomethingIsOurs)
{
    auto control = make();
    control->stop();
    EXPECT_EQ(server.cancels, 0); // nothing queued: no request at every key
    control->speak(QStringLiteral("あ"));
    control->stop();
    EXPECT_EQ(server.cancels, 1);
    control->speak(QString()); // nothing to say
    EXPECT_EQ(server.said, QStringList{QStringLiteral("あ")});
}

TEST_F(SpeechDispatcherControlTest, TheNextTextCutsOnlyTheSilenceAfterALastSound)
{
    auto control = make();
    control->speak(QStringLiteral("あ"));
    control->onClientEvent(Event::Begin, id(1));
    control->onClientEvent(Event::End, id(1));
    control->speak(QStringLiteral("い")); // ended in full: nothing to cut
    EXPECT_EQ(server.cancels, 0);
    control->onClientEvent(Event::Begin, id(2));
    control->onClientEvent(Event::LastSound, id(2));
    control->speak(QStringLiteral("う"));
    EXPECT_EQ(server.cancels, 1);
    control->onClientEvent(Event::End, id(2));
    control->speak(QStringLiteral("え")); // "う" never began: nothing of it is cut
    EXPECT_EQ(server.cancels, 1);
    EXPECT_EQ(server.said, (QStringList{QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う"), QStringLiteral("え")}));
}

TEST_F(SpeechDispatcherControlTest, AStoppedTextWhoseCancelNeverComesEndsAfterTheBound)
{
    auto control = make();
    control->speak(QStringLiteral("あ"));
    control->onClientEvent(Event::Begin, id(1));
    control->stop();
    EXPECT_EQ(stops->count(), 0);
    EXPECT_TRUE(stops->wait(5000)); // the stop bound
    EXPECT_EQ(stops->count(), 1);
    EXPECT_EQ(control->speakingStatus(), 0);
}

TEST_F(SpeechDispatcherControlTest, EventsFromTheClientThreadArriveOnTheUiThread)
{
    auto control = make();
    QThread *ui = QThread::currentThread();
    QThread *seen = nullptr;
    QObject::connect(control.get(), &SpeechControl::audioStart, control.get(),
                     [&] { seen = QThread::currentThread(); }, Qt::DirectConnection);
    control->speak(QStringLiteral("あ"));
    std::thread reader([&] { server.handler(Event::Begin, id(1)); });
    reader.join();
    EXPECT_EQ(starts->count(), 0); // queued, not run on the reader thread
    ASSERT_TRUE(starts->wait(5000));
    EXPECT_EQ(seen, ui);
}

TEST_F(SpeechDispatcherControlTest, LevelsAreSpeechDispatchersOwn)
{
    auto control = make();
    EXPECT_EQ(control->minSpeed(), -100);
    EXPECT_EQ(control->maxSpeed(), 100);
    EXPECT_EQ(control->minPitch(), -100);
    EXPECT_EQ(control->maxPitch(), 100);
    EXPECT_EQ(control->minVolume1(), -100);
    EXPECT_EQ(control->maxVolume2(), 100);
    struct Case {
        int v1, v2, volume;
    };
    // The two volumes are heard as their mean; values outside the range are held at its ends.
    for (const Case &c : {Case{-80, -80, -80}, Case{100, -100, 0}, Case{-80, 100, 10}, Case{-60, -59, -59},
                          Case{500, 100, 100}, Case{-500, -100, -100}}) {
        control->setVolume1(c.v1);
        control->setVolume2(c.v2);
        EXPECT_EQ(server.volume, c.volume) << c.v1 << " " << c.v2;
    }
    control->setSpeed(-80);
    control->setPitch(120);
    EXPECT_EQ(server.rate, -80);
    EXPECT_EQ(server.pitch, 100);
}

TEST_F(SpeechDispatcherControlTest, OnlyALevelThatChangedIsSentAndEveryLevelAfterAnotherModule)
{
    // Every part of a thread sets its pitch before it is spoken; each request waits for the server.
    auto control = make();
    struct Case {
        const char *what;
        std::function<void()> step;
        int requests;
    };
    const Case cases[] = {
        {"the same pitch for the next part", [&] { control->setPitch(0); }, 0},
        {"the same speed and volumes", [&] { control->setSpeed(0); control->setVolume1(100); control->setVolume2(100); }, 0},
        {"a link's higher pitch", [&] { control->setPitch(40); }, 1},
        {"back to the plain pitch", [&] { control->setPitch(0); }, 1},
        {"a lower volume, then the other held at its top", [&] { control->setVolume1(80); control->setVolume2(120); }, 1},
        {"the engine in use, chosen again at start-up", [&] { control->selectEngine(1); }, 0},
        {"another module", [&] { control->selectEngine(2); }, 3},
    };
    for (const Case &c : cases) {
        const int before = server.levelRequests;
        c.step();
        EXPECT_EQ(server.levelRequests - before, c.requests) << c.what;
    }
    EXPECT_EQ(server.module, QStringLiteral("festival"));
    EXPECT_EQ(server.pitch, 0);
    EXPECT_EQ(server.volume, 90);
}

TEST_F(SpeechDispatcherControlTest, EnginesAreModulesThenTheirJapaneseVoicesListedOnlyWhenNamed)
{
    auto control = make();
    ASSERT_TRUE(control->isOpen());
    // Before the menu asks: one engine per module, no voice listed (the server would be busy).
    EXPECT_EQ(control->engineCount(), 2);
    EXPECT_EQ(control->productName(1), QStringLiteral("espeak-ng"));
    EXPECT_EQ(control->language(1), 1041);
    EXPECT_EQ(server.listings, 0);
    EXPECT_EQ(server.module, QStringLiteral("espeak-ng"));
    EXPECT_EQ(server.language, QStringLiteral("ja"));

    EXPECT_EQ(control->modeName(1), QStringLiteral("標準"));
    const QStringList expected{QStringLiteral("標準 espeak-ng 1041"), QStringLiteral("標準 festival 0"),
                               QStringLiteral("Japanese espeak-ng 1041")}; // no variant of a listed voice
    QStringList engines;
    for (int i = 1; i <= control->engineCount(); ++i)
        engines << QStringLiteral("%1 %2 %3").arg(control->modeName(i), control->productName(i)).arg(control->language(i));
    EXPECT_EQ(engines, expected);
    EXPECT_EQ(server.listings, 2); // once per module
    EXPECT_EQ(server.module, QStringLiteral("espeak-ng")); // the selected engine's module again

    control->selectEngine(3);
    EXPECT_EQ(server.module, QStringLiteral("espeak-ng"));
    EXPECT_EQ(server.voice, QStringLiteral("Japanese"));
    EXPECT_FALSE(control->readsKanji());
    control->selectEngine(2);
    EXPECT_EQ(server.module, QStringLiteral("festival"));
    EXPECT_TRUE(server.voice.isEmpty());
    EXPECT_TRUE(control->readsKanji());
    control->selectEngine(9); // none: ignored
    EXPECT_EQ(server.module, QStringLiteral("festival"));
}

TEST_F(SpeechDispatcherControlTest, CommandLineNarrowsTheEngines)
{
    auto one = make(QStringLiteral("espeak-ng"), QStringLiteral("Japanese+Adam"));
    EXPECT_EQ(one->engineCount(), 1);
    EXPECT_EQ(one->modeName(1), QStringLiteral("Japanese+Adam"));
    EXPECT_EQ(server.listings, 0);
    EXPECT_EQ(server.voice, QStringLiteral("Japanese+Adam"));

    auto module = make(QStringLiteral("espeak-ng"));
    module->modeName(1);
    EXPECT_EQ(module->engineCount(), 2);

    auto missing = make(QStringLiteral("voicevox"));
    EXPECT_FALSE(missing->isOpen());
    EXPECT_TRUE(missing->openError().contains(QStringLiteral("voicevox")));
    EXPECT_TRUE(missing->openError().contains(QStringLiteral("espeak-ng")));

    server.refuse = true;
    auto refused = make();
    EXPECT_FALSE(refused->isOpen());
    EXPECT_EQ(refused->openError(), QStringLiteral("refused"));
}

TEST_F(SpeechDispatcherControlTest, ALostConnectionIsOpenedOnceMoreThenTheFallbackSpeaksEachTextOnce)
{
    auto control = make();
    control->selectEngine(1);
    control->setSpeed(-80);

    // The server restarted: the text goes to a new connection, with the engine and levels again.
    server.sayFailures = 1;
    server.module.clear();
    server.rate = 0;
    control->speak(QStringLiteral("一"));
    EXPECT_EQ(server.opens, 2);
    EXPECT_EQ(server.said, QStringList{QStringLiteral("一")});
    EXPECT_EQ(server.module, QStringLiteral("espeak-ng"));
    EXPECT_EQ(server.rate, -80);
    EXPECT_EQ(fallbacks, 0);

    // Gone for good: the fallback speaks this text and every later one, said once.
    server.sayFailures = 1;
    server.refuse = true;
    control->speak(QStringLiteral("二"));
    control->speak(QStringLiteral("三"));
    EXPECT_EQ(fallbacks, 1);
    EXPECT_EQ(server.said, QStringList{QStringLiteral("一")});
    ASSERT_TRUE(stops->wait(5000));
    EXPECT_TRUE(control->usesFallback());
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("二\n三\n"));
}

TEST_F(SpeechDispatcherControlTest, AServerThatNeverEndsATextIsLeftOnceTheBoundRunsOut)
{
    auto control = make();
    control->speak(QStringLiteral("一"));
    control->onClientEvent(Event::Begin, id(1));
    control->stallTick();
    EXPECT_EQ(stops->count(), 1);
    EXPECT_EQ(server.cancels, 1); // it must not come out later
    EXPECT_EQ(fallbacks, 1);
    control->onClientEvent(Event::End, id(1)); // too late: nothing
    control->speak(QStringLiteral("二"));
    control->stallTick();
    EXPECT_EQ(stops->count(), 1);
    EXPECT_EQ(server.said, QStringList{QStringLiteral("一")}); // never handed over twice
    EXPECT_EQ(fallbacks, 1);
    EXPECT_TRUE(control->readsKanji()); // the transcript gets the text as it is

    // The bound: espeak-ng at its slowest took 1.96 s per kanji, measured.
    for (const qsizetype length : {qsizetype(1), qsizetype(40), qsizetype(100000)})
        EXPECT_GT(SpeechDispatcherControl::stallBoundMs(length), 2 * 1960 * length) << length;
    EXPECT_EQ(SpeechDispatcherControl::stallBoundMs(qsizetype(1) << 40), INT_MAX);
}

TEST_F(SpeechDispatcherControlTest, AConnectionGoneAtStopStillEndsTheHeardText)
{
    auto control = make();
    control->speak(QStringLiteral("一"));
    control->onClientEvent(Event::Begin, id(1));
    server.cancelFails = true;
    control->stop();
    EXPECT_EQ(stops->count(), 0); // queued, as the server's CANCEL would be
    ASSERT_TRUE(stops->wait(1000));
    EXPECT_EQ(stops->count(), 1);
}

TEST_F(SpeechDispatcherControlTest, JapaneseLanguageNames)
{
    for (const char *yes : {"ja", "JA", "ja-JP", "ja_JP"})
        EXPECT_TRUE(SpeechDispatcherControl::isJapanese(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"", "jam", "jv", "en", "zh-ja"})
        EXPECT_FALSE(SpeechDispatcherControl::isJapanese(QString::fromLatin1(no))) << no;
}

} // namespace
