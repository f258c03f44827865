/*
 * Tests TranscriptSpeechControl, which writes each text as one escaped UTF-8 line appended to a
 * file and reports audio start and stop as if the text had been spoken. The second constructor
 * argument sets milliseconds per character: 30 with a three-character text gives a duration of 90.
 * Events come from startTick, finishTick and stopTick, which tests call directly to fix their
 * order, or which the control's own timers call through the event loop. Most cases check that a
 * stopped or replaced text never produces a start or stop belonging to another text.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/TranscriptSpeechControl.h"

namespace
{

// Each test gets a fresh temporary directory; written() returns an empty array when the file is
// absent.
class TranscriptTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("transcript.txt")); }

    QByteArray written() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

} // namespace

TEST(TranscriptEscape, EscapesLineBreaksAndBackslashes)
{
    // Backslashes are doubled before line breaks are escaped, so a text holding a literal
    // backslash and n ("\\n" after escaping) stays distinct from an escaped line break ("\n").
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("plain テキスト"), QStringLiteral("plain テキスト") },
        { QStringLiteral("a\r\nb"), QStringLiteral("a\\r\\nb") },
        { QStringLiteral("C:\\dir\\n"),
            QStringLiteral("C:\\\\dir\\\\n") }, // a literal \n stays distinguishable
        { QStringLiteral("\n"), QStringLiteral("\\n") },
        { QString(), QString() },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TranscriptSpeechControl::escapeLine(in), out) << in.toStdString();
}

TEST_F(TranscriptTest, WritesOneUtf8LinePerTextAtOnceAndAppends)
{
    {
        // Content written before the control opens the file must survive, so the control appends
        // rather than truncates.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    TranscriptSpeechControl control(path(), 0);
    ASSERT_TRUE(control.isOpen());

    control.speak(QStringLiteral("一行目\r\n続き"));
    EXPECT_EQ(written(), QByteArray("earlier\n") + QStringLiteral("一行目\\r\\n続き\n").toUtf8())
        << "flushed when handed over";
    control.speak(QStringLiteral("a\\b"));
    EXPECT_EQ(written(), QByteArray("earlier\n") + QStringLiteral("一行目\\r\\n続き\na\\\\b\n").toUtf8());
}

TEST_F(TranscriptTest, UnwritableFileLeavesTheEngineWorking)
{
    // The missing directories are not created; the control stays closed to the file but still
    // finishes the text with exactly one audioStop.
    TranscriptSpeechControl control(dir.filePath(QStringLiteral("missing/sub/t.txt")), 0);
    EXPECT_FALSE(control.isOpen());
    QSignalSpy stops(&control, &SpeechControl::audioStop);
    control.speak(QStringLiteral("x"));
    control.startTick();
    control.finishTick();
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(TranscriptTest, StartThenStopAfterTheSimulatedDuration)
{
    TranscriptSpeechControl control(path(), 30);
    QSignalSpy starts(&control, &SpeechControl::audioStart);
    QSignalSpy stops(&control, &SpeechControl::audioStop);

    // speakingStatus is 1 from speak until the text's audioStop is raised, then 0.
    EXPECT_EQ(control.speakingStatus(), 0);
    control.speak(QStringLiteral("あいう"));
    EXPECT_EQ(starts.count(), 0) << "start is raised from the event loop, not inside speak";
    EXPECT_EQ(control.speakingStatus(), 1);
    EXPECT_EQ(control.currentDurationMs(), 90);

    // A finish before its start is ignored, and a second start or finish raises nothing more, so
    // each text yields at most one start and one stop.
    control.finishTick(); // not started yet: nothing to end
    EXPECT_EQ(stops.count(), 0);

    control.startTick();
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(stops.count(), 0);
    control.startTick(); // a second tick does not repeat the event
    EXPECT_EQ(starts.count(), 1);

    control.finishTick();
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(control.speakingStatus(), 0);
    control.finishTick();
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(TranscriptTest, TimersDriveTheEventsThroughTheEventLoop)
{
    TranscriptSpeechControl control(path(), 0);
    QSignalSpy starts(&control, &SpeechControl::audioStart);
    QSignalSpy stops(&control, &SpeechControl::audioStop);

    control.speak(QStringLiteral("abc"));
    // Zero-length timers are due at once; a bounded number of passes delivers both events.
    for (int i = 0; i < 100 && stops.count() == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(TranscriptTest, StopOfASpeakingTextRaisesOneQueuedStop)
{
    TranscriptSpeechControl control(path(), 1000);
    QSignalSpy stops(&control, &SpeechControl::audioStop);
    control.speak(QStringLiteral("long text"));
    control.startTick();

    // stop only queues the stop for stopTick; a second stop adds no second event, and the text's
    // own finishTick afterwards must be ignored.
    control.stop();
    EXPECT_EQ(stops.count(), 0) << "queued, not raised inside stop";
    EXPECT_EQ(control.speakingStatus(), 1) << "until its audio stop is raised";
    control.stop();
    control.stopTick();
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(control.speakingStatus(), 0);

    control.finishTick(); // the stopped text's own timer must not end anything
    control.stopTick();
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(TranscriptTest, StopBeforeStartRaisesNothing)
{
    TranscriptSpeechControl control(path(), 0);
    QSignalSpy starts(&control, &SpeechControl::audioStart);
    QSignalSpy stops(&control, &SpeechControl::audioStop);
    control.speak(QStringLiteral("x"));
    // A text stopped before its start tick was never heard, so neither a start nor a stop is
    // reported.
    control.stop();
    control.startTick();
    control.finishTick();
    control.stopTick();
    EXPECT_EQ(starts.count(), 0);
    EXPECT_EQ(stops.count(), 0);
    EXPECT_EQ(control.speakingStatus(), 0);
}

TEST_F(TranscriptTest, EndOfAStoppedTextIsNotReportedAsTheEndOfTheNext)
{
    TranscriptSpeechControl control(path(), 10);
    QSignalSpy starts(&control, &SpeechControl::audioStart);
    QSignalSpy stops(&control, &SpeechControl::audioStop);
    control.speak(QStringLiteral("old"));
    control.startTick();

    // The stop owed to "old" is dropped once "new" is handed over; the only audioStop then comes
    // from finishing "new", so a listener does not take it as the end of "new".
    control.stop();
    control.speak(QStringLiteral("new"));
    control.stopTick(); // the owed stop arrives after the new text was handed over
    EXPECT_EQ(stops.count(), 0);

    control.startTick();
    EXPECT_EQ(starts.count(), 2);
    control.finishTick();
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(TranscriptTest, OwedStopIsKeptWhenTheNextTextIsStoppedUnheard)
{
    TranscriptSpeechControl control(path(), 10);
    QSignalSpy stops(&control, &SpeechControl::audioStop);
    control.speak(QStringLiteral("old"));
    control.startTick();
    // When "new" is also stopped before it starts, the owed stop from "old" is still raised, once,
    // so a listener learns that speech has ended.
    control.stop();
    control.speak(QStringLiteral("new"));
    control.stop(); // before "new" started

    control.stopTick();
    EXPECT_EQ(stops.count(), 1) << "the listener must learn that speech has ended";
}

TEST_F(TranscriptTest, TextsHandedOverWhileSpeakingAreQueued)
{
    TranscriptSpeechControl control(path(), 10);
    QSignalSpy starts(&control, &SpeechControl::audioStart);
    QSignalSpy stops(&control, &SpeechControl::audioStop);
    // The second text waits while the first speaks; durations follow each text's length at 10 ms
    // per character: "one" gives 30, "second" gives 60. speakingStatus stays 1 between them
    // because "second" is still queued.
    control.speak(QStringLiteral("one"));
    control.speak(QStringLiteral("second"));
    control.startTick();
    EXPECT_EQ(control.currentDurationMs(), 30);

    control.finishTick();
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(control.speakingStatus(), 1);
    control.startTick();
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(control.currentDurationMs(), 60);
    control.finishTick();
    EXPECT_EQ(stops.count(), 2);
    EXPECT_EQ(control.speakingStatus(), 0);
}

TEST_F(TranscriptTest, OneJapaneseEngineAndRememberedLevels)
{
    TranscriptSpeechControl control(path(), 0);
    // There is one engine; indexes outside 1 give an empty product name or language 0.
    EXPECT_EQ(control.engineCount(), 1);
    EXPECT_EQ(control.productName(1), QStringLiteral("Transcript"));
    EXPECT_EQ(control.modeName(1), QStringLiteral("Japanese (transcript)"));
    EXPECT_EQ(control.language(1), 1041);
    EXPECT_EQ(control.productName(2), QString());
    EXPECT_EQ(control.language(0), 0);

    // Each level ranges from 0 to 100, and values set before selectEngine are kept after it.
    for (const auto &[min, max] : { std::pair { control.minPitch(), control.maxPitch() },
             { control.minSpeed(), control.maxSpeed() }, { control.minVolume1(), control.maxVolume1() },
             { control.minVolume2(), control.maxVolume2() } }) {
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 100);
    }
    control.setPitch(70);
    control.setSpeed(60);
    control.setVolume1(40);
    control.setVolume2(30);
    control.selectEngine(1);
    EXPECT_EQ(control.pitch(), 70);
    EXPECT_EQ(control.speed(), 60);
    EXPECT_EQ(control.volume1(), 40);
    EXPECT_EQ(control.volume2(), 30);
    EXPECT_EQ(control.selectedEngine(), 1);
}
