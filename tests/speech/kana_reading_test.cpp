#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "speech/KanaReading.h"

namespace
{

int always()
{
    return int(KanaReading::Mode::Always);
}

TEST(KanaReadingTest, ReadsTextIntoWhatAKanaOnlyVoiceSays)
{
    const struct {
        const char16_t *text;
        const char16_t *reading;
    } cases[] = {
        // Kanji words by the pronunciation field; は and へ as particles are ワ and エ.
        { u"今日は良い天気です", u"キョーワヨイテンキデス" },
        { u"東京へ行った。", u"トーキョーエイッタ。" },
        { u"ありがとう", u"アリガトー" },
        // Words MeCab does not know keep their surface; so does a character outside the BMP.
        { u"タルヴォロの新しい声", u"タルヴォロノアタラシイコエ" },
        { u"𠮷野家", u"𠮷ノヤ" },
        { u"😀東京☕", u"😀トーキョー☕" }, // outside CP932
        // Full-width letters and digits become ASCII, kept apart from the kana after them.
        { u"ＡＢＣ１２３", u"ABC123" },
        { u"ＸＹＺの１２３", u"XYZ ノ123" },
        { u"IDの出ない", u"ID ノデナイ" },
        // The program's own name is read in kana, in Latin-only text too.
        { u"Talvoroを起動しました", u"タルボロヲキドーシマシタ" },
        { u"Talvoro, help", u"タルボロ, help" },
        // Symbols the voice spells as codes get names; the middle dot is a pause.
        { u"Ⅲ世と㈱", u"3セイトカブシキガイシャ" },
        { u"ジョン・スミス", u"ジョン スミス" },
        { u"日本の々", u"ニッポンノノマ" },
        { u"αとΩ、ⅳとⅨ", u"アルファトオメガ、4ト9" },
        // Iteration marks repeat the kana before them.
        { u"タヽミとスヾキ", u"タタミトスス゛キ" },
        // ASCII, links and blanks pass as they are.
        { u"  http://example.jp/a?b=1  ", u"  http://example.jp/a?b=1  " },
        { u"先頭 と 末尾 ", u"セントー ト マツビ " },
        // A byte-order mark is a word of its own that stays, at the start of a run too.
        { u"\uFEFF東京\uFEFF大阪", u"\uFEFFトーキョー\uFEFFオーサカ" },
        { u"東京\uFEFF\uFEFF大阪", u"トーキョー\uFEFF\uFEFFオーサカ" },
    };
    KanaReading stage(always);
    ASSERT_TRUE(stage.load()) << "mecab-ipadic-utf8 is installed by scripts/install-deps";
    for (const auto &c : cases)
        EXPECT_EQ(stage.read(QString::fromUtf16(c.text)), QString::fromUtf16(c.reading))
            << qPrintable(QString::fromUtf16(c.text));
}

TEST(KanaReadingTest, ControlCharactersNulsAndLoneSurrogatesPassWhereTheyStand)
{
    KanaReading stage(always);
    const QString text = QStringLiteral("漢字") + QChar(u'\0') + QStringLiteral("東京") + QChar(u'\x01')
        + QChar(0xD800) + QStringLiteral("大阪") + QChar(0xDC00) + QStringLiteral("。\r\n京都");
    const QString expected = QStringLiteral("カンジ") + QChar(u'\0') + QStringLiteral("トーキョー") + QChar(u'\x01')
        + QChar(0xD800) + QStringLiteral("オーサカ") + QChar(0xDC00) + QStringLiteral("。\r\nキョート");
    EXPECT_EQ(stage.read(text), expected);
}

TEST(KanaReadingTest, ABigTextIsReadUpToTheBoundAndPassesAsItIsAfterIt)
{
    // Only the size bound here: the time bound would cut a slow (sanitizer) run earlier.
    KanaReading::Limits limits;
    limits.milliseconds = 60000;
    KanaReading stage(always, {}, limits);
    QString text;
    while (text.size() < 100 * 1024)
        text += QStringLiteral("今日は良い天気です。");
    QElapsedTimer clock;
    clock.start();
    const QString reading = stage.read(text);
    EXPECT_LT(clock.elapsed(), 2000) << "a 100 KB text must not stall speech";

    const int bound = KanaReading::Limits().textUnits;
    EXPECT_TRUE(reading.startsWith(QStringLiteral("キョーワヨイテンキデス。キョーワ")));
    EXPECT_TRUE(reading.endsWith(text.mid(bound)));
    EXPECT_FALSE(reading.chopped(text.size() - bound).contains(u'天')) << "everything before the bound is read";
}

TEST(KanaReadingTest, NoRunStartsAfterTheTimeBound)
{
    KanaReading::Limits limits;
    limits.milliseconds = 0; // the first run only
    KanaReading stage(always, {}, limits);
    EXPECT_EQ(stage.read(QStringLiteral("東京。大阪。")), QStringLiteral("トーキョー。大阪。"));
}

TEST(KanaReadingTest, ShortRunsNeverSplitASurrogatePair)
{
    KanaReading::Limits limits;
    limits.chunkUnits = 1;
    KanaReading stage(always, {}, limits);
    const QString pair = QStringLiteral("𠮷");
    EXPECT_EQ(stage.read(pair + pair), pair + pair);
    EXPECT_EQ(stage.read(QStringLiteral("東京")), QStringLiteral("ヒガシキョー")) << "one character per run";
}

// Collects the program's log while it lives.
class LogCapture
{
public:
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    static inline QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        lines << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
    }
    QtMessageHandler previous;
};

TEST(KanaReadingTest, AMissingDictionaryLeavesTheStageOffWithOneNote)
{
    QTemporaryDir empty;
    QStringList folders { QStringLiteral("/nonexistent/mecab-dic"), empty.path() };
    const QString eucJp = QStringLiteral("/var/lib/mecab/dic/ipadic"); // mecab-ipadic, when installed
    if (QFileInfo(eucJp + QStringLiteral("/sys.dic")).isFile())
        folders << eucJp;
    for (const QString &folder : folders) {
        LogCapture::lines.clear();
        LogCapture capture;
        KanaReading stage(always, folder);
        EXPECT_TRUE(LogCapture::lines.isEmpty()) << "nothing is opened before the first text";

        EXPECT_EQ(stage.read(QStringLiteral("東京ＡＢＣ")), QStringLiteral("東京 ABC")) << qPrintable(folder);
        EXPECT_EQ(stage.read(QStringLiteral("大阪")), QStringLiteral("大阪")) << qPrintable(folder);
        EXPECT_FALSE(stage.isLoaded());
        ASSERT_EQ(LogCapture::lines.size(), 1) << qPrintable(LogCapture::lines.join(u'\n'));
        EXPECT_TRUE(LogCapture::lines[0].startsWith(QStringLiteral("talvoro.speech: ")));
        EXPECT_TRUE(LogCapture::lines[0].contains(folder)) << qPrintable(LogCapture::lines[0]);
    }
}

TEST(KanaReadingTest, TheSettingForcesTheStageOnOrOffOrFollowsTheVoice)
{
    const struct {
        int mode;
        bool readsKanji;
        bool on;
    } cases[] = {
        { 0, false, true }, { 0, true, false }, // automatic: only for kana-only voices
        { 1, false, true }, { 1, true, true },  // always
        { 2, false, false }, { 2, true, false }, // never
        { 7, false, true }, { 7, true, false }, // an unknown value counts as automatic
    };
    for (const auto &c : cases) {
        KanaReading stage([&c] { return c.mode; });
        EXPECT_EQ(stage.isOn(c.readsKanji), c.on) << c.mode << " " << c.readsKanji;
        EXPECT_EQ(stage.forEngine(QStringLiteral("東京"), c.readsKanji),
                  c.on ? QStringLiteral("トーキョー") : QStringLiteral("東京"))
            << c.mode << " " << c.readsKanji;
    }
}

TEST(KanaReadingTest, WordsGiveEachWordWithItsReading)
{
    KanaReading stage(always);
    QStringList seen;
    for (const KanaReading::Word &w : stage.words(QStringLiteral("東京へＡＢＣ")))
        seen << w.word.partOfSpeech + u'/' + w.word.surface + u'/' + w.reading;
    EXPECT_EQ(seen, (QStringList { QStringLiteral("名詞/東京/トーキョー"), QStringLiteral("助詞/へ/エ"),
                                   QStringLiteral("名詞/ABC/ABC") }));
}

} // namespace
