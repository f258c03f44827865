/*
 * Checks, through table-driven GoogleTest cases, how raw board bytes become text. Utf8Text judges
 * whether the head of a buffer is UTF-8 and decodes UTF-8. JapaneseDecoder cuts its input at the
 * first zero byte, detects Shift_JIS, EUC-JP, ISO-2022-JP or UTF-8, and decodes. PageDecoder
 * chooses between the UTF-8 path and the Japanese decoder by looking at the page head. One shared
 * sample text, given in several byte forms, drives the detection, decoding and long-page tests,
 * and the last tests push invalid and random bytes through every decoder.
 */
#include "base/Cp932.h"
#include "board/JapaneseDecoder.h"
#include "board/PageDecoder.h"
#include "board/Utf8Text.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "base/qt_print.h"

#include <random>

namespace
{

using Encoding = JapaneseDecoder::Encoding;

// Builds an array of exactly size bytes, so embedded zero bytes survive. Converting a plain string
// literal would stop at its first zero.
QByteArray bytes(const char *data, qsizetype size)
{
    return QByteArray(data, size);
}

// size bytes of ASCII filler.
QByteArray ascii(qsizetype size)
{
    // Used to push a later sequence to a chosen offset. For example, ascii(4094 - 6) after the six
    // bytes of two makes the next byte land at offset 4094.
    return QByteArray(size, 'a');
}

// Each is one three-byte UTF-8 sequence. The cases below expect true only once two whole
// multi-byte sequences have been seen, so these two joined form the smallest passing input.
const QByteArray Utf8A = "\xE3\x81\x82"; // あ
const QByteArray Utf8I = "\xE3\x81\x84"; // い

// ---------------------------------------------------------------------------------------------
// The UTF-8 test

struct Utf8Case {
    // Labels the row in failure messages.
    const char *name;
    QByteArray bytes;
    // How many bytes isUtf8 may look at. The cases show that a limit above the buffer size is
    // lowered to that size, and that zero or below gives false.
    int limit;
    // What isUtf8 must return for these bytes and this limit.
    bool expected;
};

// Together the rows show the rules of isUtf8. An empty buffer or a limit of zero or below gives
// false. True needs two counted sequences with no invalid byte first. FE and FF neither count nor
// fail. The old four- and five-follower lead forms count as sequences. A stray continuation or a
// bad follower gives false.
std::vector<Utf8Case> utf8Cases()
{
    // Here two spans offsets 0 to 5, and its second sequence ends at offset 5. With a limit of 5
    // that sequence is not counted and the result is false; with a limit of 6 it is counted. So a
    // sequence counts only when its last byte lies below the limit, which is the rule the 4093 and
    // 4094 rows test at 4096.
    const QByteArray two = Utf8A + Utf8I;
    // The padding is sized so that the probed sequence starts at an exact offset. two fills
    // offsets 0 to 5, so ascii(4094 - 6) puts the next byte at 4094. Utf8A fills 0 to 2, so
    // ascii(4094 - 3) does the same with a single sequence in front.
    return {
        { "empty buffer", QByteArray(), 4096, false },
        { "limit 0", two, 0, false },
        { "negative limit", two, -1, false },
        { "plain ASCII counts no sequence", "<html>menu</html>\r\n", 4096, false },
        { "Shift_JIS lead 0x82 first is a stray continuation", "\x82\xA0" + two, 4096, false },
        { "Shift_JIS lead 0x81 first", "abc\x81\x40" + two, 4096, false },
        { "E3 81 82 alone is one sequence", Utf8A, 4096, false },
        { "two three-byte characters", two, 4096, true },
        { "two-byte and three-byte", "\xC3\xA9" + Utf8A, 4096, true },
        { "four-byte and two-byte", "\xF0\x9F\x98\x80\xC3\xA9", 4096, true },
        { "old five-follower form counts", "\xFC\x80\x80\x80\x80\x80" + Utf8A, 4096, true },
        { "old four-follower form counts", "\xF8\x80\x80\x80\x80" + Utf8A, 4096, true },
        { "FE and FF are skipped uncounted", "\xFE\xFF" + Utf8A, 4096, false },
        { "FE and FF between two sequences", "\xFE" + Utf8A + "\xFF" + Utf8I, 4096, true },
        { "bad follower byte", Utf8A + "\xE3\x41\x84", 4096, false },
        { "follower cut short by ASCII", Utf8A + Utf8I + "\xE3\x81z", 4096, false },
        { "lone continuation after two sequences", two + "\x80", 4096, false },
        { "limit above the size is lowered", two, 1 << 30, true },
        { "second sequence ending at the limit is not counted", two, 5, false },
        { "second sequence ending before the limit", two, 6, true },
        { "sequence cut by the buffer end is not judged", two + "\xE3\x81", 4096, true },
        { "invalid bytes past the limit are not seen", two + ascii(4096) + "\x80\xFF\x82", 4096, true },
        { "the same bytes judged whole", two + ascii(4096) + "\x80\xFF\x82", 1 << 20, false },
        // A three-byte sequence starting at 4094 would end at 4096: the scan ends unjudged.
        { "bad sequence at 4094 unjudged", two + ascii(4094 - 6) + "\xE3\x41\x41", 4096, true },
        { "bad sequence at 4093 judged", two + ascii(4093 - 6) + "\xE3\x41\x41", 4096, false },
        { "good sequence at 4094 not counted", Utf8A + ascii(4094 - 3) + Utf8I, 4096, false },
        { "good sequence at 4093 counted", Utf8A + ascii(4093 - 3) + Utf8I, 4096, true },
    };
}

TEST(Utf8TextTest, IsUtf8)
{
    // The row name travels with each failure, so a failing row can be found in the table.
    for (const Utf8Case &c : utf8Cases())
        EXPECT_EQ(Utf8Text::isUtf8(c.bytes, c.limit), c.expected) << c.name;
}

// The rows fix the decoder's rules. Each invalid or truncated byte yields one U+FFFD. An encoded
// surrogate's three bytes give three of them. A four-byte character becomes a UTF-16 surrogate
// pair. A NUL is kept, and only a leading byte-order mark is dropped.
TEST(Utf8TextTest, DecodeUtf8)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        { "empty", QByteArray(), QString() },
        { "ASCII", "abc\r\n", QStringLiteral("abc\r\n") },
        { "Japanese", Utf8A + Utf8I, QStringLiteral(u"あい") },
        { "four-byte character as a surrogate pair", "\xF0\x9F\x98\x80", QString::fromUcs4(U"\U0001F600") },
        { "each invalid byte becomes U+FFFD",
            "a\x80\xFF"
            "b",
            QStringLiteral(u"a\uFFFD\uFFFDb") },
        { "truncated sequence", "a\xE3\x81", QStringLiteral(u"a\uFFFD\uFFFD") },
        { "encoded surrogate is invalid", "\xED\xA0\x80", QStringLiteral(u"\uFFFD\uFFFD\uFFFD") },
        { "embedded NUL is kept", bytes("a\0b", 3), QString(QStringLiteral(u"a")) + QChar(0) + u'b' },
        { "leading byte-order mark is dropped", "\xEF\xBB\xBF" + Utf8A, QStringLiteral(u"あ") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8Text::decodeUtf8(c.bytes), c.expected) << c.name;
}

// ---------------------------------------------------------------------------------------------
// Cutting at the first zero byte

TEST(JapaneseDecoderTest, CutAtNull)
{
    // result is the new length. The row with a leading zero shows that the returned length, not
    // the buffer, carries the cut: both bytes stay in the buffer while the result is 0.
    const struct {
        QByteArray in;
        QByteArray out;
        qsizetype result;
    } cases[] = {
        { bytes("AB\0C", 4), "AB", 2 },
        { bytes("\0A", 2), bytes("\0A", 2), 0 }, // a zero first leaves the buffer alone
        { "AB", "AB", 2 },
        { QByteArray(), QByteArray(), 0 },
        { bytes("A\0\0", 3), "A", 1 },
    };
    for (const auto &c : cases) {
        // Each row works on a copy, because cutAtNull changes the buffer in place and the original
        // input is still needed for the failure message.
        QByteArray buffer = c.in;
        EXPECT_EQ(JapaneseDecoder::cutAtNull(buffer), c.result) << c.in.toHex(' ').constData();
        EXPECT_EQ(buffer, c.out) << c.in.toHex(' ').constData();
    }
}

// ---------------------------------------------------------------------------------------------
// One text in every encoding: kanji, half-width kana, ～ (0x8160, U+FF5E), NEC row 13 ① ㈱,
// IBM extension 纊 髙.

const QString Sample = QStringLiteral(u"Re: 板ｱﾝ\uFF5E①㈱纊髙!");

// Pairs one byte form with the encoding detect must report and the text that both decode and
// decodePage must give.
struct SampleCase {
    const char *name;
    QByteArray bytes;
    Encoding encoding;
    QString text;
};

// Several rows spell Sample in different byte forms, so every converter must reach the same
// string. The other rows cover old ISO-2022-JP designations, JIS X 0212 in two encodings, kana
// art, plain ASCII (expected to come back as ShiftJis), and inputs whose bytes both Shift_JIS and
// EUC-JP could read.
std::vector<SampleCase> sampleCases()
{
    return {
        { "Shift_JIS, IBM codes", "Re: \x94\xC2\xB1\xDD\x81\x60\x87\x40\x87\x8A\xFA\x5C\xFB\xFC!",
            Encoding::ShiftJis, Sample },
        { "Shift_JIS, NEC-selected IBM codes",
            "Re: \x94\xC2\xB1\xDD\x81\x60\x87\x40\x87\x8A\xED\x40\xEE\xE0!", Encoding::ShiftJis, Sample },
        { "EUC-JP with SS2 kana", "Re: \xC8\xC4\x8E\xB1\x8E\xDD\xA1\xC1\xAD\xA1\xAD\xEA\xF9\xA1\xFC\xE2!",
            Encoding::EucJp, Sample },
        { "ISO-2022-JP with ESC ( I kana", "Re: \x1B$BHD\x1B(I1]\x1B$B!A-!-jy!|b\x1B(B!", Encoding::Iso2022Jp,
            Sample },
        { "ISO-2022-JP, old designations ESC $ @ and ESC ( J", "\x1B$@HD\x1B(JRe\x1B(B", Encoding::Iso2022Jp,
            QStringLiteral(u"板Re") },
        { "ISO-2022-JP with JIS X 0212", "\x1B$(D0!\x1B(B", Encoding::Iso2022Jp, QStringLiteral(u"丂") },
        { "EUC-JP with JIS X 0212", "\xC8\xC4\x8F\xB0\xA1\xC8\xC4", Encoding::EucJp,
            QStringLiteral(u"板丂板") },
        { "UTF-8",
            "Re: \xE6\x9D\xBF\xEF\xBD\xB1\xEF\xBE\x9D\xEF\xBD\x9E\xE2\x91\xA0\xE3\x88\xB1\xE7\xBA\x8A"
            "\xE9\xAB\x99!",
            Encoding::Utf8, Sample },
        // Half-width kana art is common on the boards and must not pass for EUC-JP.
        { "Shift_JIS kana art", "\xB7\xC0\x84\xAA\x84\xAA(\xDF\x81\xCD\xDF)\x84\xAA!!", Encoding::ShiftJis,
            QStringLiteral(u"ｷﾀ━━(ﾟ∀ﾟ)━!!") },
        { "plain ASCII", "<html>menu</html>", Encoding::ShiftJis, QStringLiteral(u"<html>menu</html>") },
        // Kanji only, whose lead bytes are also Shift_JIS leads: "漢字です" in EUC-JP.
        { "EUC-JP kanji and hiragana", "\xB4\xC1\xBB\xFA\xA4\xC7\xA4\xB9", Encoding::EucJp,
            QStringLiteral(u"漢字です") },
        { "Shift_JIS hiragana", "\x82\xA0\x82\xA2\x82\xA4", Encoding::ShiftJis, QStringLiteral(u"あいう") },
    };
}

// Every sample goes through all three entry points. detect must name the encoding, and decode and
// decodePage must give the same text, so the page decoder's choice of route agrees with the
// Japanese decoder on each row.
TEST(JapaneseDecoderTest, DetectsAndDecodesEachEncoding)
{
    for (const SampleCase &c : sampleCases()) {
        EXPECT_EQ(JapaneseDecoder::detect(c.bytes), c.encoding) << c.name;
        EXPECT_EQ(JapaneseDecoder::decode(c.bytes), c.text) << c.name;
        EXPECT_EQ(PageDecoder::decodePage(c.bytes), c.text) << c.name;
    }
}

// Repetition pushes every row well past a short head. The shortest row, six bytes plus three for
// the line end, becomes 4500 bytes.
TEST(JapaneseDecoderTest, DetectsOverALongPage)
{
    // Many lines of the samples, as a thread file would hold them.
    for (const SampleCase &c : sampleCases()) {
        QByteArray page;
        QString text;
        for (int i = 0; i < 500; ++i) {
            page += c.bytes + "<>\n";
            // The expected text grows in step with the page, adding the same three line-end
            // characters each time.
            text += c.text + QStringLiteral(u"<>\n");
        }
        EXPECT_EQ(JapaneseDecoder::detect(page), c.encoding) << c.name;
        EXPECT_EQ(PageDecoder::decodePage(page), text) << c.name;
    }
}

// Both inputs fail the short head test. One holds a single sequence, and the other only starts its
// UTF-8 at byte 5000. Even so, detect still reports Utf8 and decodePage still gives the right
// text, so UTF-8 that the head misses is still recognised on the Japanese decoder's route.
TEST(JapaneseDecoderTest, Utf8ThatTheShortTestMisses)
{
    const QString japanese = QStringLiteral(u"板ｱﾝ\uFF5E①");
    const QByteArray utf8 = japanese.toUtf8();
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "one character only", Utf8A, QStringLiteral(u"あ") },
        { "behind a long ASCII head", ascii(5000) + utf8, QString::fromLatin1(ascii(5000)) + japanese },
    };
    for (const auto &c : cases) {
        // ASSERT_FALSE ends the whole test, not only the row, if the short test says yes. The
        // later checks would then prove nothing about this route.
        ASSERT_FALSE(Utf8Text::isUtf8(c.bytes, PageDecoder::Utf8TestLength)) << c.name;
        EXPECT_EQ(JapaneseDecoder::detect(c.bytes), Encoding::Utf8) << c.name;
        EXPECT_EQ(PageDecoder::decodePage(c.bytes), c.text) << c.name;
    }
}

// The third row shows the cut comes before detection. The EUC-JP kanji ahead of the NUL decode as
// EUC-JP even though Shift_JIS hiragana follow it.
TEST(JapaneseDecoderTest, InputEndsAtTheFirstNul)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "text after a NUL is dropped", bytes("\x82\xA0\0\x82\xA2", 5), QStringLiteral(u"あ") },
        { "NUL first gives the empty text", bytes("\0\x82\xA0", 3), QString() },
        { "bytes after the NUL do not sway detection",
            bytes("\xB4\xC1\xBB\xFA\0\x82\xA0\x82\xA2\x82\xA4\x82\xA6", 14), QStringLiteral(u"漢字") },
        { "trailing NUL", bytes("\x82\xA0\0", 3), QStringLiteral(u"あ") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(JapaneseDecoder::decode(c.bytes), c.text) << c.name;
}

// ---------------------------------------------------------------------------------------------
// The page decoder's choice between UTF-8 and the Japanese decoder

TEST(PageDecoderTest, ChoosesByTheFirst4096Bytes)
{
    // The rows contrast the two routes. Text judged UTF-8 by its head is decoded whole as UTF-8,
    // keeping a NUL and turning later Shift_JIS bytes into one U+FFFD each. Anything else goes to
    // the Japanese decoder, which stops at the first NUL. A Shift_JIS lead in front makes the
    // whole page read as code page 932.
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "empty download", QByteArray(), QString() },
        // Plain ASCII is not UTF-8: it goes through the Japanese decoder, which ends at a NUL.
        { "ASCII goes the Japanese way", bytes("abc\0def", 7), QStringLiteral(u"abc") },
        { "UTF-8 keeps a NUL", Utf8A + bytes("\0", 1) + Utf8I,
            QStringLiteral(u"あ") + QChar(0) + QStringLiteral(u"い") },
        // Judged UTF-8 by the head, decoded whole as UTF-8: the Shift_JIS あ after it is invalid.
        { "UTF-8 head, invalid tail", Utf8A + Utf8I + ascii(4096) + "\x82\xA0",
            QStringLiteral(u"あい") + QString::fromLatin1(ascii(4096)) + QStringLiteral(u"\uFFFD\uFFFD") },
        { "Shift_JIS lead first, UTF-8-like bytes after", "\x82\xA0" + Utf8A + Utf8I,
            Cp932::decode("\x82\xA0" + Utf8A + Utf8I) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageDecoder::decodePage(c.bytes), c.text) << c.name;
}

// ---------------------------------------------------------------------------------------------
// Garbage never crashes; invalid bytes read as U+FFFD

TEST(JapaneseDecoderTest, InvalidBytesBecomeReplacementCharacters)
{
    // r is one U+FFFD. The rows show one per undefined byte and one for a lead byte cut off by the
    // end. A lead followed by a bad second byte gives one, and that ASCII second byte is still
    // kept.
    const QString r(QChar(0xFFFD));
    const struct {
        const char *name;
        QByteArray bytes;
        Encoding encoding;
        QString text;
    } cases[] = {
        { "Shift_JIS undefined single byte",
            "A\x80"
            "B",
            Encoding::ShiftJis, u'A' + r + u'B' },
        { "Shift_JIS FD-FF", "\xFD\xFE\xFF", Encoding::ShiftJis, r + r + r },
        { "Shift_JIS lead at the end", "A\x82", Encoding::ShiftJis, u'A' + r },
        { "EUC-JP SS2 at the end", "A\x8E", Encoding::EucJp, u'A' + r },
        { "EUC-JP lead at the end", "A\xA4", Encoding::EucJp, u'A' + r },
        { "EUC-JP undefined single byte",
            "A\xFF"
            "B",
            Encoding::EucJp, u'A' + r + u'B' },
        { "EUC-JP lead without its second byte",
            "A\xA4"
            "A",
            Encoding::EucJp, u'A' + r + u'A' },
        { "ISO-2022-JP eight-bit byte", "\x1B$B\xA4\x1B(BA", Encoding::Iso2022Jp, r + u'A' },
    };
    // decodeAs forces the encoding and skips detection, so each row tests exactly one converter.
    for (const auto &c : cases)
        EXPECT_EQ(JapaneseDecoder::decodeAs(c.bytes, c.encoding), c.text) << c.name;
}

TEST(JapaneseDecoderTest, ControlBytesReadAsThemselves)
{
    // ICU's code page 932 table swaps 1A, 1C and 7F the IBM way; pages must read them as they are.
    const QByteArray controls = "a\x01\x1A\x1C\x7F\t\r\nb";
    // fromLatin1 maps each byte to the code point of the same value, so the expected text equals
    // the input byte for byte.
    const QString expected = QString::fromLatin1(controls);
    for (Encoding encoding : { Encoding::ShiftJis, Encoding::EucJp, Encoding::Iso2022Jp, Encoding::Utf8 })
        EXPECT_EQ(JapaneseDecoder::decodeAs(controls, encoding), expected) << int(encoding);
    // The same holds on the route real pages take: DEL between two Shift_JIS characters comes
    // through unchanged.
    EXPECT_EQ(PageDecoder::decodePage("\x82\xA0\x7F\x82\xA2"), QStringLiteral(u"あ\u007Fい"));
}

TEST(JapaneseDecoderTest, RandomGarbageDecodesWithoutCrashing)
{
    // A fixed seed makes the 300 rounds of 1 to 600 bytes repeat on every run, and each failure
    // prints the input in hex so it can be replayed.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 600);
    const Encoding all[] = { Encoding::ShiftJis, Encoding::EucJp, Encoding::Iso2022Jp, Encoding::Utf8 };
    for (int round = 0; round < 300; ++round) {
        QByteArray garbage(length(random), '\0');
        for (char &b : garbage) {
            b = char(byte(random));
            if (b == 0x1A)
                b = 0x1B; // a real U+001A in the output then means a converter's substitute
        }
        if (round % 3 == 0)
            garbage.prepend("\x1B$B"); // send some through the ISO-2022-JP converter
        const QString page = PageDecoder::decodePage(garbage);
        // Every character comes from at least one byte.
        EXPECT_LE(page.size(), garbage.size()) << garbage.toHex().constData();
        EXPECT_FALSE(page.contains(QChar(0x1A))) << garbage.toHex().constData();
        // The same limits are checked with each encoding forced, so every converter is covered,
        // not just the one detection picked.
        for (Encoding encoding : all) {
            const QString text = JapaneseDecoder::decodeAs(garbage, encoding);
            EXPECT_LE(text.size(), garbage.size()) << garbage.toHex().constData();
            EXPECT_FALSE(text.contains(QChar(0x1A))) << garbage.toHex().constData();
        }
    }
}

} // namespace
