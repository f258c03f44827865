/*
 * Tests the per-character reading dictionary. It checks that the shipped tables load every
 * expected entry, and how shosaiYomi, namerakaYomi and asciiYomi turn text into readings under
 * their flags. It also checks how loadBytes and load reject malformed lines, stop at MaxEntries
 * and stop when a file is missing. Tests that only read use the shared dictionary from
 * shippedYomi; tests that load their own data build a fresh ShosaiYomi. Readings are segments
 * ended by "|" pauses, and may start with a "&&pitch;N" tag.
 */
#include "post/ShosaiYomi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TextBoxHarness.h"
#include "base/Cp932.h"

namespace
{

const ShosaiYomi &shipped()
{
    return shippedYomi();
}

// Builds a dictionary file image the way loadBytes expects it: each UTF-8 line is encoded to code
// page 932 and ended with CR LF.
QByteArray lines(std::initializer_list<const char *> utf8)
{
    QByteArray out;
    for (const char *line : utf8)
        out += Cp932::encode(QString::fromUtf8(line)) + "\r\n";
    return out;
}

} // namespace

TEST(ShosaiYomi, ShippedDictionariesHoldEveryLine)
{
    // 3 built-in entries, 158 single-byte, 610 double-byte characters and 6,353 kanji.
    EXPECT_EQ(shipped().entryCount(), 3 + 158 + 610 + 6353);
    // The sample takes kanji, full- and half-width letters, both kana, Greek, Cyrillic, a circled
    // digit, box drawing, a reference mark and the ideographic space, so each loaded table is
    // looked up at least once.
    for (const QChar c : QStringLiteral("亜愛一鬱ＡａあアｱαЖ①─※　"))
        EXPECT_NE(shipped().entryOf(c.unicode()), nullptr) << QString(c).toStdString();
}

TEST(ShosaiYomi, CharacterByCharacter)
{
    // From these cases: a script or width prefix is spoken only when it changes from the previous
    // character ("Aa" gives the prefix once), the pitch tag takes the prefix's place (ｶ and カ),
    // normal mode gives the short reading without pauses, and a character with no entry adds an
    // empty segment "|" or, in normal mode, nothing at all ("a😀b").
    struct Case {
        const char *text;
        bool phonetic, normal, pitch;
        const char *expected;
    } cases[] = {
        {"あ", false, false, false, "ﾋﾗｶﾞﾅア|"},
        {"あい", false, false, false, "ﾋﾗｶﾞﾅア|イ|"},
        {"ｶ", false, false, true, "&&pitch;2カ|"},
        {"ｶ", false, false, false, "ﾊﾝｶｸｶﾀｶﾅカ|"},
        {"カ", false, false, true, "&&pitch;1カ|"},
        {"カ", false, false, false, "ｾﾞﾝｶｸｶﾀｶﾅカ|"},
        {"ゃ", false, false, false, "ﾋﾗｶﾞﾅｺﾓｼﾞﾉヤ|"},
        {"Aa", false, false, false, "ﾊﾝｶｸｵｵﾓｼﾞﾉエー|エー|"},
        {"A", true, false, false, "ﾊﾝｶｸｵｵﾓｼﾞﾉアルファ|"},
        {"Ａ", false, false, true, "&&pitch;0ｵｵﾓｼﾞﾉエー|"},
        {"αΑ", false, false, false, "ｷﾞﾘｼｬｺﾓｼﾞﾉアルファ|ｵｵﾓｼﾞﾉアルファ|"},
        {"亜", false, true, false, "ア"},
        {"亜", false, false, false, "アエンノア|"},
        {"亜会", false, false, false, "アエンノア|カイキノカイ|"},
        {"ん", false, false, false, "ﾋﾗｶﾞﾅオシマイノン|"},
        {"ｦ", false, false, false, "ﾊﾝｶｸｶﾀｶﾅオワリノヲ|"},
        {"\r\n", false, true, false, "ﾊﾝｶｸｶｲｷﾞｮｰｶｲｷﾞｮｰ"},
        {"😀", false, true, false, ""},
        {"😀", false, false, false, "|"},
        {"a😀b", false, true, false, "ﾊﾝｶｸエービー"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shipped().shosaiYomi(QString::fromUtf8(c.text), c.phonetic, c.normal, c.pitch),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

// Each case gives the text, then the punctuation, bracket and symbol switches as "0" or "1", and
// the expected smooth reading. A run of four or more of one symbol becomes its name and a count
// ("####" gives シャープ|が4個|). Shorter runs repeat the name with a pause only after the first.
// Characters outside the switched-on classes, letters and emoji pass through unchanged.
TEST(ShosaiYomi, SmoothReadingNamesSelectedSymbolsAndCountsRuns)
{
    struct Case {
        const char *text, *kuten, *kakko, *kigou, *expected;
    } cases[] = {
        {"a####b", "0", "0", "1", "aシャープ|が4個|b"},
        {"a####b", "0", "0", "0", "a####b"},
        {"#####", "1", "1", "1", "シャープ|が5個|"},
        {"##", "0", "0", "1", "シャープ|シャープ"},
        {"###", "0", "0", "1", "シャープ|シャープシャープ"},
        {"あ、(い)", "1", "0", "0", "あトーテン|(い)"},
        {"あ、(い)", "0", "1", "0", "あ、ヒラキマルカッコ|いトジマルカッコ|"},
        {"1A亜あア\r\n", "1", "1", "1", "1A亜あア\r\n"},
        {"😀😀😀😀", "1", "1", "1", "😀😀😀😀"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shipped().namerakaYomi(QString::fromUtf8(c.text), QString::fromUtf8(c.kuten),
                                         QString::fromUtf8(c.kakko), QString::fromUtf8(c.kigou)),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(ShosaiYomi, TypedCharacter)
{
    // Phonetic picks アルファ over エー; pitch adds "&&pitch;2" in front; lowercase and half-width kana
    // keep only the case or small-letter prefix.
    EXPECT_EQ(shipped().asciiYomi(U'A', false, false), QStringLiteral("ﾊﾝｶｸｵｵﾓｼﾞﾉエー"));
    EXPECT_EQ(shipped().asciiYomi(U'A', true, true), QStringLiteral("&&pitch;2ｵｵﾓｼﾞﾉアルファ"));
    EXPECT_EQ(shipped().asciiYomi(U'a', false, true), QStringLiteral("&&pitch;2エー"));
    EXPECT_EQ(shipped().asciiYomi(U'ｧ', false, true), QStringLiteral("&&pitch;2ｺﾓｼﾞﾉア"));
    EXPECT_EQ(shipped().asciiYomi(U'\r', false, true), QStringLiteral("&&pitch;2ｶｲｷﾞｮｰ"));
    // Hiragana, full-width letters, an emoji and DEL all give an empty string from asciiYomi.
    for (const char32_t c : {U'あ', U'Ａ', char32_t(0x1F600), char32_t(0x7F)})
        EXPECT_EQ(shipped().asciiYomi(c, false, true), QString()) << unsigned(c);
}

TEST(ShosaiYomi, BadLinesAreSkipped)
{
    ShosaiYomi yomi;
    // Single-byte lines hold five tab-separated fields: character, an empty field, reading, a
    // numeric case and a class; only the first line passes every check.
    QByteArray b = lines({
        "A\t\tエー\t1\t4",          // good
        "B\t\tビー\t1",              // four fields
        "C\t\tシー\t1\t4\t9",        // six fields
        "D\t\tディー\t1\t16",        // unknown class
        "E\t\tイー\tx\t4",           // case not a number
        "Ａ\t\tエー\t1\t4",          // double-byte character in the single-byte file
        "FG\t\tエフ\t1\t4",          // two characters
    });
    // Appended raw, since lines() would only ever produce valid code page 932 bytes.
    b += "H\t\t\x81\x20\t0\t4\r\n";   // not code page 932
    // In the double-byte file only Ａ is accepted; the single-byte "a" is rejected there.
    const QByteArray a = lines({"Ａ\t\tエー\t1\t4", "a\t\tエー\t2\t4"});
    // In the kanji file only 亜 is accepted; 会 has one field fewer and 人 one field more than it.
    const QByteArray t = lines({"亜 3021 アエンノア ア", "会 3271 カイキノカイ", "人 4E3A ジンジ ノ ジン"});
    yomi.loadBytes(b, a, t);
    // Three built-in entries plus one accepted line from each of the three files: 3 + 1 + 1 + 1 =
    // 6.
    EXPECT_EQ(yomi.entryCount(), 3 + 1 + 1 + 1);
    for (const char32_t c : {U'A', U'Ａ', U'亜'})
        EXPECT_NE(yomi.entryOf(c), nullptr) << unsigned(c);
    for (const char32_t c : {U'B', U'C', U'D', U'E', U'F', U'H', U'a', U'会', U'人'})
        EXPECT_EQ(yomi.entryOf(c), nullptr) << unsigned(c);
}

// The kanji file holds MaxEntries copies of one line plus one more kanji, so the built-ins, A and
// the repeated lines fill the table. Each duplicate takes a slot, 会 is never reached, and loading
// simply stops without failing.
TEST(ShosaiYomi, LoadingStopsAtAFullTable)
{
    QByteArray t;
    for (int i = 0; i < ShosaiYomi::MaxEntries; ++i)
        t += lines({"亜 3021 アエンノア ア"});
    t += lines({"会 3271 カイキノカイ カイ"});
    ShosaiYomi yomi;
    yomi.loadBytes(lines({"A\t\tエー\t1\t4"}), QByteArray(), t);
    EXPECT_EQ(yomi.entryCount(), ShosaiYomi::MaxEntries);
    EXPECT_NE(yomi.entryOf(U'A'), nullptr);
    EXPECT_EQ(yomi.entryOf(U'会'), nullptr);
    // Normal mode gives the short reading from the kanji line's fourth field.
    EXPECT_EQ(yomi.shosaiYomi(u"亜", false, true, false), QStringLiteral("ア"));
}

// load reads kigou95_b.txt, then kigou95_a.txt, then tankan95.txt from the directory; here the
// middle file is absent.
TEST(ShosaiYomi, MissingFileEndsLoading)
{
    QTemporaryDir dir;
    QFile b(dir.filePath(QStringLiteral("kigou95_b.txt")));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(lines({"A\t\tエー\t1\t4"}));
    b.close();
    QFile t(dir.filePath(QStringLiteral("tankan95.txt")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(lines({"亜 3021 アエンノア ア"}));
    t.close();
    ShosaiYomi yomi;
    yomi.load(dir.path()); // kigou95_a.txt is missing: the kanji file is not read
    // Three built-ins plus A from the single-byte file; 亜 has no reading, so the kanji file was
    // never read.
    EXPECT_EQ(yomi.entryCount(), 4);
    EXPECT_EQ(yomi.shosaiYomi(u"亜", false, true, false), QString());
    // A directory that does not exist leaves only the three built-ins, so a later load replaces
    // earlier entries rather than adding to them.
    yomi.load(dir.path() + QStringLiteral("/none"));
    EXPECT_EQ(yomi.entryCount(), 3);
}
