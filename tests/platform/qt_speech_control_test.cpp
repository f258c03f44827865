/*
 * Tests QtSpeechControl's text lifecycle and its static helpers without any speech service. Each
 * fixture builds a control on an engine name that resolves to nothing and spies on its audioStart
 * and audioStop signals. A test calls speak and stop, then feeds engine states through
 * onEngineState and the guard timer's expiry through guardTick by hand. It then counts the emitted
 * signals and reads speakingStatus. The helper tests call the static functions directly.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/QtSpeechControl.h"

// These tests use an engine name that does not exist, so no speech service is contacted:
// the state handling is driven by calling onEngineState and guardTick as Qt's signal and
// the guard timer would.
namespace
{

class QtSpeechControlTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order, so the control must be declared before the spies
    // that connect to its signals.
    QtSpeechControl control { QStringLiteral("no-such-engine") };
    QSignalSpy starts { &control, &SpeechControl::audioStart };
    QSignalSpy stops { &control, &SpeechControl::audioStop };
};

} // namespace

TEST_F(QtSpeechControlTest, MissingEngineHasNoVoices)
{
    // With no engine found, the queries for index 1 return empty strings and 0.
    EXPECT_EQ(control.engineCount(), 0);
    EXPECT_EQ(control.productName(1), QString());
    EXPECT_EQ(control.modeName(1), QString());
    EXPECT_EQ(control.language(1), 0);
    control.selectEngine(1); // out of range: ignored
}

TEST_F(QtSpeechControlTest, SpeakingThenReadyIsOneStartAndOneStop)
{
    control.speak(QStringLiteral("テスト"));
    // The status is 1 as soon as the text is handed over, before the engine reports Speaking.
    EXPECT_EQ(control.speakingStatus(), 1);
    control.onEngineState(QTextToSpeech::Speaking);
    EXPECT_EQ(starts.count(), 1);
    control.onEngineState(QTextToSpeech::Ready);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(control.speakingStatus(), 0);

    // After Ready has ended the text, the guard timer running out must not emit a second
    // audioStop.
    control.guardTick(); // the bound running out later changes nothing
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(QtSpeechControlTest, EngineErrorEndsTheText)
{
    control.speak(QStringLiteral("x"));
    // Error ends the text even without a prior Speaking: one stop and no start.
    control.onEngineState(QTextToSpeech::Error);
    EXPECT_EQ(starts.count(), 0);
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(QtSpeechControlTest, StateChangesWithoutATextAreIgnored)
{
    control.onEngineState(QTextToSpeech::Speaking);
    control.onEngineState(QTextToSpeech::Ready);
    EXPECT_EQ(starts.count(), 0);
    EXPECT_EQ(stops.count(), 0);
}

TEST_F(QtSpeechControlTest, ATextThatNeverEndsIsFinishedByTheBound)
{
    // speech-dispatcher without an audio device: Speaking, then nothing.
    control.speak(QStringLiteral("x"));
    control.onEngineState(QTextToSpeech::Speaking);
    // A text left in Speaking is ended by the guard: one stop, and the status returns to 0.
    control.guardTick();
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(control.speakingStatus(), 0);
}

TEST_F(QtSpeechControlTest, StopOfASpeakingTextReportsItsEndOnce)
{
    control.speak(QStringLiteral("x"));
    control.onEngineState(QTextToSpeech::Speaking);
    // A stop of a text being heard defers audioStop until the engine confirms with Ready, and the
    // status stays 1 until then.
    control.stop();
    EXPECT_EQ(stops.count(), 0) << "reported when the engine confirms";
    EXPECT_EQ(control.speakingStatus(), 1);
    control.onEngineState(QTextToSpeech::Ready);
    EXPECT_EQ(stops.count(), 1);
    control.guardTick();
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(QtSpeechControlTest, StopWithoutConfirmationIsReportedByTheBound)
{
    control.speak(QStringLiteral("x"));
    control.onEngineState(QTextToSpeech::Speaking);
    control.stop();
    // If no Ready follows the stop, the guard tick emits the one stop.
    control.guardTick();
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(QtSpeechControlTest, ReadyOfAStoppedTextDoesNotEndTheNextText)
{
    control.speak(QStringLiteral("old"));
    control.onEngineState(QTextToSpeech::Speaking);
    control.stop();
    control.speak(QStringLiteral("new"));
    // Qt reports the stopped text's end after the new text was handed over.
    control.onEngineState(QTextToSpeech::Ready);
    // This Ready belonged to the stopped text, so it neither ends nor clears the new one.
    EXPECT_EQ(stops.count(), 0);
    EXPECT_EQ(control.speakingStatus(), 1);

    control.onEngineState(QTextToSpeech::Speaking);
    // There is one start for "old" and one for "new".
    EXPECT_EQ(starts.count(), 2);
    control.onEngineState(QTextToSpeech::Ready);
    EXPECT_EQ(stops.count(), 1);
}

TEST_F(QtSpeechControlTest, StoppingATextNotYetBegunReportsNothing)
{
    control.speak(QStringLiteral("x"));
    // A stop before Speaking clears the status at once and reports nothing, because no audioStart
    // was emitted.
    control.stop();
    EXPECT_EQ(control.speakingStatus(), 0);
    control.guardTick();
    EXPECT_EQ(starts.count(), 0);
    EXPECT_EQ(stops.count(), 0);
}

TEST_F(QtSpeechControlTest, EmptyTextIsNotHandedOver)
{
    // An empty text is never handed over, so the status stays 0.
    control.speak(QString());
    EXPECT_EQ(control.speakingStatus(), 0);
}

// The speech operations set both volumes to the same level (0..100 for 1..10).
TEST_F(QtSpeechControlTest, VolumeLevelsAreTenEvenAudibleSteps)
{
    double previous = 0.0;
    for (int level = 1; level <= 10; ++level) {
        // Both volumes at level*10 give qtVolume level/10. For example, level 3 gives 30 and 30,
        // which is 0.3.
        control.setVolume2(level * 10);
        control.setVolume1(level * 10);
        const double volume = control.qtVolume();
        EXPECT_DOUBLE_EQ(volume, level / 10.0) << "level " << level;
        // Qt hands speech-dispatcher (volume - 0.5) * 200: -80 for level 1, silence is -100.
        EXPECT_GE((volume - 0.5) * 200.0, -80.0 - 1e-9) << "level " << level;
        if (level > 1) {
            EXPECT_NEAR(volume - previous, 0.1, 1e-9) << "level " << level;
        }
        previous = volume;
    }
    control.setVolume1(100);
    control.setVolume2(0);
    // The pair 100 and 0 gives 0.5, as an average of 1.0 and 0.0 would.
    EXPECT_DOUBLE_EQ(control.qtVolume(), 0.5); // neither volume alone silences the other
}

TEST(QtSpeechControlHelpers, GuardBoundGrowsWithLength)
{
    // The bound is 2000 ms for an empty text and 6000 ms for ten characters. A length of 2^40
    // saturates at INT_MAX instead of overflowing int.
    EXPECT_EQ(QtSpeechControl::guardBoundMs(0), 2000);
    EXPECT_EQ(QtSpeechControl::guardBoundMs(10), 6000);
    EXPECT_EQ(QtSpeechControl::guardBoundMs(qsizetype(1) << 40), INT_MAX);
}

TEST(QtSpeechControlHelpers, RangesMapOntoQts)
{
    struct Case {
        int value, min, max;
        double qtMin, qtMax, expected;
    };
    // Values map linearly, so 50 in -100..100 gives 0.5. Values outside the range clamp: 150 gives
    // 1.0 and -5 gives 0.0. The zero-width range 5..5 yields 0.0.
    const Case cases[] = {
        { -100, -100, 100, -1.0, 1.0, -1.0 },
        { 0, -100, 100, -1.0, 1.0, 0.0 },
        { 50, -100, 100, -1.0, 1.0, 0.5 },
        { 100, -100, 100, -1.0, 1.0, 1.0 },
        { 25, 0, 100, 0.0, 1.0, 0.25 },
        { 150, 0, 100, 0.0, 1.0, 1.0 },
        { -5, 0, 100, 0.0, 1.0, 0.0 },
        { 3, 5, 5, 0.0, 1.0, 0.0 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(QtSpeechControl::toQtRange(c.value, c.min, c.max, c.qtMin, c.qtMax), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
}

TEST(QtSpeechControlHelpers, WindowsLanguageIds)
{
    // A bare "ja" maps like "ja_JP", and the "C" locale gives 0.
    const std::pair<const char *, int> cases[] = {
        { "ja_JP", 1041 },
        { "ja", 1041 },
        { "en_US", 1033 },
        { "en_GB", 2057 },
        { "zh_CN", 2052 },
        { "zh_TW", 1028 },
        { "ko_KR", 1042 },
        { "de_DE", 1031 },
        { "pt_BR", 1046 },
        { "C", 0 },
    };
    for (const auto &[name, id] : cases)
        EXPECT_EQ(QtSpeechControl::windowsLanguageId(QLocale(QString::fromLatin1(name))), id) << name;
}

TEST(QtSpeechControlHelpers, EspeakVoicesReadKanaOnly)
{
    // The rows that read kana only are espeak-ng's Japanese voice, its "+" variants, "ja" and
    // "espeak-ng-ja". "JapaneseX" does not count, because "Japanese" alone is not enough.
    const struct {
        const char *engine;
        const char *voice;
        bool kanaOnly;
    } cases[] = {
        { "speechd", "Japanese", true },       // espeak-ng's voice as speech-dispatcher names it
        { "speechd", "Japanese+Alex", true },  // one of its variants
        { "espeak-ng", "ja", true },
        { "speechd", "espeak-ng-ja", true },
        { "speechd", "Japanese Female 1", false },
        { "speechd", "Kyoko", false },
        { "speechd", "JapaneseX", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtSpeechControl::isKanaOnlyVoice(QString::fromLatin1(c.engine), QString::fromLatin1(c.voice)),
                  c.kanaOnly)
            << c.engine << " / " << c.voice;
}

TEST_F(QtSpeechControlTest, WithoutAVoiceKanjiAreTakenAsRead)
{
    // With no voice chosen, readsKanji reports true.
    EXPECT_TRUE(control.readsKanji());
}
