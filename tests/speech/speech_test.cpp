/*
 * Tests Speech against a fake engine that records each text, pitch and stop. On the plain path a
 * text goes through the reading conversion, then half-width kana widening, then the kana reading
 * when one is given, and is spoken after the engine is stopped. Forced texts block other texts
 * until the audio stop event. A pitch-tagged text is split at "&&pitch;" markers: the first part
 * is spoken at once and each later part when the engine finishes. Level mapping onto engine ranges
 * is checked separately.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "platform/TranscriptSpeechControl.h"
#include "speech/KanaReading.h"
#include "speech/ReadConv.h"
#include "speech/Speech.h"
#include "support/FakeSpeechControl.h"

namespace
{

// Reading conversions given as whole-text replacements.
class TableReadConv : public ReadConv
{
public:
    // Returns the stored text for an exact whole-text match and the input otherwise, so a test can
    // fix the conversion output without writing a rule file.
    QString convert(const QString &text) const override { return rules.value(text, text); }
    QHash<QString, QString> rules;
};

class SpeechTest : public ::testing::Test
{
protected:
    // Declared members are built in order, so control, readconv and pitchLevel exist before speech
    // takes them. The lambda reads pitchLevel on each call, so a test can change it between texts.
    SpeechTest()
        : speech(
            control, [this] { return pitchLevel; }, readconv)
    {
    }

    FakeSpeechControl control;
    TableReadConv readconv;
    int pitchLevel = 5;
    Speech speech;
};

// After a marker, a leading digit picks the pitch variant. Text before the first marker is never
// spoken, as "前置き" shows below.
const QString kMarker = QStringLiteral("&&pitch;");

} // namespace

TEST_F(SpeechTest, SpeaksPlainTextAndStopsTheEngineFirst)
{
    speech.speakText(QStringLiteral("こんにちは"));

    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("こんにちは") });
    // One stop goes to the engine before the text is spoken.
    EXPECT_EQ(control.stops, 1);
    EXPECT_FALSE(speech.m_block_speak);
}

TEST_F(SpeechTest, BackgroundDropsUnforcedTextsButSpeaksForcedOnes)
{
    // Set directly on the object, as if the program had gone to the background.
    speech.m_background = true;

    speech.speakText(QStringLiteral("unforced"));
    EXPECT_TRUE(control.spoken.isEmpty());
    EXPECT_EQ(control.stops, 0) << "a dropped text must not silence the engine";

    speech.speakText(QStringLiteral("forced"), true);
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("forced") });
}

TEST_F(SpeechTest, ForcedTextBlocksOtherSpeechUntilItsAudioStop)
{
    speech.speakText(QStringLiteral("first"), true);
    control.fireStart();
    EXPECT_TRUE(speech.m_block_speak);

    speech.speakText(QStringLiteral("dropped"));
    speech.speakText(QStringLiteral("dropped too"), true);
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("first") });
    // Both later texts are refused, the forced one too, and neither stops the engine.
    EXPECT_EQ(control.stops, 1) << "a refused text must not cut the forced one";

    control.fireStop();
    EXPECT_FALSE(speech.m_block_speak);
    speech.speakText(QStringLiteral("after"));
    EXPECT_EQ(control.spoken.last(), QStringLiteral("after"));
}

TEST_F(SpeechTest, EmptyTextsAreNotSpoken)
{
    speech.speakText(QString(), true);
    EXPECT_TRUE(control.spoken.isEmpty());
    EXPECT_EQ(control.stops, 0);
    EXPECT_FALSE(speech.m_block_speak);

    // A text the reading conversions remove stops the engine but speaks nothing and blocks nothing.
    readconv.rules.insert(QStringLiteral("消える"), QString());
    // The conversion empties the text, but the engine stop comes before that check.
    speech.speakText(QStringLiteral("消える"), true);
    EXPECT_TRUE(control.spoken.isEmpty());
    EXPECT_EQ(control.stops, 1);
    EXPECT_FALSE(speech.m_block_speak);
}

TEST_F(SpeechTest, AppliesReadingConversionsThenKanaWidening)
{
    readconv.rules.insert(QStringLiteral("www"), QStringLiteral("ﾜﾗｲ"));
    speech.speakText(QStringLiteral("www"));
    // The rule's half-width "ﾜﾗｲ" comes out as "ワライ", so widening runs on the conversion's output.
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("ワライ") });
}

TEST_F(SpeechTest, AsciiStaysHalfWidthOnThePlainPath)
{
    speech.speakText(QStringLiteral("abc ｶﾞ"));
    // The plain path widens only half-width kana: ASCII letters and the space stay as they are.
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("abc ガ") });
}

TEST_F(SpeechTest, PitchVariantFollowsLineType)
{
    // Range 0..100: level L gives 10 * L.
    struct Case {
        int stored;
        int lineType;
        int pitch;
    };
    // Line type 0 keeps the level, 1 and 2 add 2, and every other value subtracts 4. The result is
    // held to 1..10 and then mapped onto 0..100. For example, stored 3 with type 4 gives -1,
    // raised to 1, which is pitch 10.
    const Case cases[] = {
        { 5, 0, 50 }, // plain: unchanged
        { 5, 1, 70 }, // link: +2
        { 5, 2, 70 }, // mail: +2
        { 9, 2, 100 }, // +2 capped at 10
        { 5, 4, 10 }, // quotation: -4
        { 5, 9, 10 }, // deeper quotation: same variant
        { 3, 4, 10 }, // -4 raised to 1
        { 5, -1, 10 }, // any other value counts as a quotation
    };
    for (const Case &c : cases) {
        pitchLevel = c.stored;
        control.spoken.clear();
        control.spokenPitch.clear();
        // Any int is cast to PartKind, which is how the unnamed values 9 and -1 reach the
        // quotation branch.
        speech.speakText(QStringLiteral("x"), false, PartKind(c.lineType));
        ASSERT_EQ(control.spoken.size(), 1) << "line_type " << c.lineType;
        EXPECT_EQ(control.spokenPitch.first(), c.pitch)
            << "stored " << c.stored << " line_type " << c.lineType;
    }
}

TEST_F(SpeechTest, PitchTaggedTextSpeaksItsPartsInOrderEachAtItsVariant)
{
    pitchLevel = 5;
    // Digits 0, 1 and 2 pick the normal, lowered and raised variants: at level 5 these are 50, 10
    // (5-4, raised to 1) and 70.
    speech.speakText(QStringLiteral("前置き") + kMarker + QStringLiteral("0あ") + kMarker
            + QStringLiteral("1い") + kMarker + QStringLiteral("2う"),
        false, PartKind::PitchTagged);
    // Only the first part goes to the engine now. Each control.finish releases the next part.
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("あ") });

    control.finish();
    control.finish();
    EXPECT_EQ(
        control.spoken, (QStringList { QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う") }));
    EXPECT_EQ(control.spokenPitch, (QList<int> { 50, 10, 70 }));

    const int stopsAfterLast = control.stops;
    // A finish after the last part speaks nothing and sends no extra stop.
    control.finish(); // nothing left
    EXPECT_EQ(control.spoken.size(), 3);
    EXPECT_EQ(control.stops, stopsAfterLast);
}

TEST_F(SpeechTest, PitchTaggedPartsAreWidenedToFullWidth)
{
    // Only the leading digit of a part chooses the pitch, so the "1" after "abc " is text and is
    // widened with it. The space becomes an ideographic space.
    speech.speakText(kMarker + QStringLiteral("0abc 1") + kMarker + QStringLiteral("2ﾊﾟ~"), false, PartKind::PitchTagged);
    control.finish();
    EXPECT_EQ(control.spoken, (QStringList { QStringLiteral("ａｂｃ　１"), QStringLiteral("パ～") }));
}

TEST_F(SpeechTest, NewSpeakTextAbandonsTheRestOfAPitchTaggedText)
{
    speech.speakText(
        kMarker + QStringLiteral("0a") + kMarker + QStringLiteral("1b") + kMarker + QStringLiteral("2c"),
        false, PartKind::PitchTagged);
    // The interrupting text throws away the parts still queued, so the finish after it releases
    // neither "b" nor "c".
    control.fireStart();
    speech.speakText(QStringLiteral("割り込み"));
    control.fireStop();
    control.finish();

    EXPECT_EQ(control.spoken, (QStringList { QStringLiteral("ａ"), QStringLiteral("割り込み") }));
}

TEST_F(SpeechTest, PitchTaggedPartsWithoutTextAreSkipped)
{
    // An empty part would reach the engine as an empty text that never ends.
    speech.speakText(kMarker + QStringLiteral("0a") + kMarker + QStringLiteral("1") + kMarker + kMarker
            + QStringLiteral("2c"),
        false, PartKind::PitchTagged);
    // The part "1" has no text after its digit and the empty part between two markers has none at
    // all, so both are skipped and "c" keeps its own raised pitch.
    control.finish();
    EXPECT_EQ(control.spoken, (QStringList { QStringLiteral("ａ"), QStringLiteral("ｃ") }));
    EXPECT_EQ(control.spokenPitch.last(), 70);
}

TEST_F(SpeechTest, PitchTaggedPartWithoutLeadingDigitIsSpokenWholeAtNormalPitch)
{
    // Without a digit at its start, the part keeps its first character and is spoken at the normal
    // variant.
    speech.speakText(kMarker + QStringLiteral("x1"), false, PartKind::PitchTagged);
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("ｘ１") });
    EXPECT_EQ(control.spokenPitch, QList<int> { 50 });
}

TEST_F(SpeechTest, PitchTaggedTextWithoutMarkerIsSpokenWholeInFullWidth)
{
    // The rule for this exact text must not fire, because the pitch-tagged path skips the
    // conversion. Level 8 gives pitch 80.
    readconv.rules.insert(QStringLiteral("ab ｶ"), QStringLiteral("never"));
    pitchLevel = 8;
    speech.speakText(QStringLiteral("ab ｶ"), false, PartKind::PitchTagged);
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("ａｂ　カ") })
        << "no reading conversion on this path";
    EXPECT_EQ(control.spokenPitch, QList<int> { 80 });

    control.finish();
    EXPECT_EQ(control.spoken.size(), 1);
}

TEST_F(SpeechTest, ForcedPitchTaggedTextBlocksUntilItsFirstPartEnds)
{
    speech.speakText(kMarker + QStringLiteral("0a") + kMarker + QStringLiteral("1b"), true, PartKind::PitchTagged);
    // The block is set as soon as the text is accepted and is lifted once the first part finishes,
    // after which the next part is spoken.
    EXPECT_TRUE(speech.m_block_speak);
    speech.speakText(QStringLiteral("dropped"));
    EXPECT_EQ(control.spoken.size(), 1);

    control.finish();
    EXPECT_FALSE(speech.m_block_speak);
    EXPECT_EQ(control.spoken.last(), QStringLiteral("ｂ"));
}

TEST_F(SpeechTest, ForcedPitchTaggedTextWithNothingToSayDoesNotBlock)
{
    // The only part has no text, so nothing is spoken. A block here would wait for an audio stop
    // that never comes and would refuse every later text.
    speech.speakText(QStringLiteral("preface") + kMarker + QStringLiteral("0"), true, PartKind::PitchTagged);
    EXPECT_TRUE(control.spoken.isEmpty());
    EXPECT_FALSE(speech.m_block_speak);

    speech.speakText(QStringLiteral("next"));
    EXPECT_EQ(control.spoken, QStringList { QStringLiteral("next") });
}

TEST_F(SpeechTest, AudioEventsKeepTheDoneFlagAndRunTheHooks)
{
    QStringList calls;
    // Each hook records the flags as they stand when it runs, which shows the order of the updates
    // around it.
    speech.onAudioStarted = [&] { calls << QStringLiteral("start:%1").arg(int(speech.m_SpeechDone)); };
    speech.onAudioStopped = [&] {
        calls << QStringLiteral("stop:%1:%2").arg(int(speech.m_SpeechDone)).arg(int(speech.m_block_speak));
    };
    EXPECT_FALSE(speech.m_SpeechDone);

    speech.speakText(QStringLiteral("x"), true);
    control.fireStart();
    EXPECT_FALSE(speech.m_SpeechDone);
    control.fireStop();
    EXPECT_TRUE(speech.m_SpeechDone);
    // The stop hook runs before the block is lifted.
    EXPECT_EQ(calls, (QStringList { QStringLiteral("start:0"), QStringLiteral("stop:1:1") }));
}

// stopSpeak is counted only between the start and stop events. After the stop it sends nothing to
// the engine.
TEST_F(SpeechTest, StopSpeakStopsTheEngineOnlyWhileSpeaking)
{
    speech.speakText(QStringLiteral("x"));
    control.fireStart();
    const int before = control.stops;
    speech.stopSpeak();
    EXPECT_EQ(control.stops, before + 1);

    control.fireStop();
    speech.stopSpeak();
    EXPECT_EQ(control.stops, before + 1);
}

TEST_F(SpeechTest, StopSpeakDoesNotLiftAForcedTextsProtection)
{
    speech.speakText(QStringLiteral("forced"), true);
    control.fireStart();
    speech.stopSpeak();
    EXPECT_TRUE(speech.m_block_speak) << "only the audio stop lifts it";
}

// The value is min + (max - min) * level / 10, rounded half to even. For example, 0..25 at level 5
// is 12.5, which gives 12.
TEST(SpeechLevels, MapLevelRoundsHalvesToEven)
{
    struct Case {
        int min, max, level, value;
    };
    const Case cases[] = {
        { 0, 15, 5, 8 }, // 7.5 → 8
        { 0, 25, 5, 12 }, // 12.5 → 12
        { 0, 25, 7, 18 }, // 17.5 → 18
        { 0, 100, 10, 100 }, // level 10 is the maximum
        { 0, 100, 0, 0 }, // level 0 the minimum
        { -100, 100, 10, 100 }, { -100, 100, 5, 0 }, { -100, 100, 1, -80 }, { -5, 0, 5, -2 }, // -2.5 → -2
        { -5, 0, 3, -4 }, // -3.5 → -4
        { 50, 150, 12, 170 }, // levels are not limited to 1..10
        { 0, 15, 3, 4 }, // 4.5 → 4
    };
    for (const Case &c : cases)
        EXPECT_EQ(Speech::mapLevel(c.min, c.max, c.level), c.value)
            << c.min << ".." << c.max << " level " << c.level;
}

TEST_F(SpeechTest, SetPitchLevelAdjustsTheCallersLevel)
{
    struct Case {
        int level, variant, adjusted;
    };
    // Variant 1 subtracts 4 and variant 2 adds 2, each held to 1..10. Other variants leave the
    // level alone, so 12 at variant 0 stays 12. The adjusted level is written back through the
    // reference.
    const Case cases[]
        = { { 2, 1, 1 }, { 9, 2, 10 }, { 5, 2, 7 }, { 7, 1, 3 }, { 5, 0, 5 }, { 5, 3, 5 }, { 12, 0, 12 } };
    control.pitchMin = 0;
    control.pitchMax = 100;
    for (const Case &c : cases) {
        int level = c.level;
        speech.setPitchLevel(level, c.variant);
        EXPECT_EQ(level, c.adjusted) << "level " << c.level << " variant " << c.variant;
        // With a range of 0..100, each level step is 10 pitch units.
        EXPECT_EQ(control.pitch, c.adjusted * 10);
    }
}

TEST_F(SpeechTest, LevelsReadTheEngineRangesOnEveryCall)
{
    control.volume1Min = 0;
    control.volume1Max = 15;
    control.volume2Min = 0;
    control.volume2Max = 25;
    speech.setVolumeLevel(5);
    // Each volume uses its own range: 7.5 rounds to 8 and 12.5 to 12.
    EXPECT_EQ(control.volume1, 8);
    EXPECT_EQ(control.volume2, 12);

    control.speedMin = -100;
    control.speedMax = 100;
    speech.setSpeedLevel(6);
    // -100 + 200 * 0.6 = 20. After speedMin changes to 0, the same level gives 60, so the range is
    // read again on each call.
    EXPECT_EQ(control.speed, 20);
    control.speedMin = 0; // another engine
    speech.setSpeedLevel(6);
    EXPECT_EQ(control.speed, 60);
}

TEST(SpeechText, ToWideKana)
{
    // A following ﾞ or ﾟ joins the kana before it when a combined form exists, otherwise both are
    // widened on their own. ｰ becomes ー, while ｡｢｣､･ stay half-width.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("ｶﾞｷﾞ"), QStringLiteral("ガギ") },
        { QStringLiteral("ｱ｡"), QStringLiteral("ア｡") },
        { QStringLiteral("abc"), QStringLiteral("abc") },
        { QStringLiteral("ﾊﾟﾋﾟﾌﾞ"), QStringLiteral("パピブ") },
        { QStringLiteral("ｳﾞｧ"), QStringLiteral("ヴァ") },
        { QStringLiteral("ﾂﾞﾃﾞﾄﾞｯ"), QStringLiteral("ヅデドッ") },
        { QStringLiteral("ｱﾞ"), QStringLiteral("ア゛") }, // no combined form: both widened
        { QStringLiteral("ﾞﾟ"), QStringLiteral("゛゜") }, // lone marks
        { QStringLiteral("ｶ"), QStringLiteral("カ") }, // last character
        { QStringLiteral("｢ｰ｣､･"), QStringLiteral("｢ー｣､･") },
        { QStringLiteral("ｦﾝ漢字ｶﾅ"), QStringLiteral("ヲン漢字カナ") },
        { QString(), QString() },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(Speech::toWideKana(in), out) << in.toStdString();
}

TEST(SpeechText, ToFullWidth)
{
    // Unlike toWideKana, this also widens ASCII, the space and half-width punctuation. The newline
    // is left alone.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("abc"), QStringLiteral("ａｂｃ") },
        { QStringLiteral("A 1!~"), QStringLiteral("Ａ　１！～") },
        { QStringLiteral("｡｢ｶﾞ｣"), QStringLiteral("。「ガ」") },
        { QStringLiteral("漢字\n"), QStringLiteral("漢字\n") },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(Speech::toFullWidth(in), out) << in.toStdString();
}

// The kana reading between the program and an engine that reads kana only.
class SpeechKanaTest : public ::testing::Test
{
protected:
    FakeSpeechControl control;
    TableReadConv readconv;
    int mode = int(KanaReading::Mode::Automatic);
    // kana is declared before speech, so it exists when speech takes its address. The lambda reads
    // mode on each call.
    KanaReading kana { [this] { return mode; } };
    Speech speech { control, [] { return 5; }, readconv, &kana };
};

TEST_F(SpeechKanaTest, AKanaOnlyVoiceGetsKatakanaMadeAfterTheReadingConversions)
{
    // A voice that does not read kanji, so Automatic mode turns the reading on.
    control.kanji = false;
    readconv.rules.insert(QStringLiteral("大阪へ行く"), QStringLiteral("東京へ行く"));

    speech.speakText(QStringLiteral("大阪へ行く"));
    speech.speakText(kMarker + QStringLiteral("2abc東京"), false, PartKind::PitchTagged); // widened, then read
    // The conversion turns 大阪 into 東京 before the reading. In the tagged text, "ａｂｃ" is narrowed
    // back to ASCII with a space before the kana.
    EXPECT_EQ(control.spoken, (QStringList { QStringLiteral("トーキョーエイク"), QStringLiteral("abc トーキョー") }));
}

TEST_F(SpeechKanaTest, TheSettingDecidesWhetherAVoiceGetsTheReading)
{
    const struct {
        int mode;
        bool readsKanji;
        const char16_t *spoken;
    } cases[] = {
        { int(KanaReading::Mode::Automatic), true, u"東京" },
        { int(KanaReading::Mode::Automatic), false, u"トーキョー" },
        { int(KanaReading::Mode::Always), true, u"トーキョー" },
        { int(KanaReading::Mode::Never), false, u"東京" },
    };
    // One Speech serves every case. Mode and the voice's kanji support are looked up again on each
    // speakText.
    for (const auto &c : cases) {
        mode = c.mode;
        control.kanji = c.readsKanji;
        speech.speakText(QStringLiteral("東京"));
        EXPECT_EQ(control.spoken.last(), QString::fromUtf16(c.spoken)) << c.mode << " " << c.readsKanji;
    }
}

TEST(SpeechTranscriptTest, TheTranscriptRecordsTheProgramsTextWhileAKanaOnlyVoiceGetsKatakana)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    TableReadConv readconv;
    KanaReading kana([] { return int(KanaReading::Mode::Automatic); });
    TranscriptSpeechControl transcript(path, 0);
    FakeSpeechControl voice;
    voice.kanji = false;
    Speech toTranscript(transcript, [] { return 5; }, readconv, &kana);
    Speech toVoice(voice, [] { return 5; }, readconv, &kana);

    // Both Speech objects share one conversion and one kana reading. The transcript file gets the
    // text as given plus a newline, while the kana-only voice gets katakana.
    toTranscript.speakText(QStringLiteral("東京へ行く"));
    toVoice.speakText(QStringLiteral("東京へ行く"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("東京へ行く\n"));
    EXPECT_EQ(voice.spoken, QStringList { QStringLiteral("トーキョーエイク") });
}
