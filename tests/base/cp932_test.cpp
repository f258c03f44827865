#include "base/Cp932.h"
#include "base/IcuConverter.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace
{

TEST(Cp932, RoundTripsJapaneseText)
{
    const QString text = QString::fromUtf8("日本語ＡＢＣ ｶﾞ ①Ⅰ髙 ～＼∥－￠ \\~ abc");
    const QByteArray bytes = Cp932::encode(text);
    EXPECT_EQ(Cp932::decode(bytes), text);
    EXPECT_FALSE(bytes.contains('?'));
}

TEST(Cp932, KnownBytes)
{
    struct Case {
        const char *text;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "～", QByteArray("\x81\x60") }, // U+FF5E, Microsoft's mapping
        { "＼", QByteArray("\x81\x5f") },
        { "あa",
            QByteArray("\x82\xa0"
                       "a") },
        { "ｱ", QByteArray("\xb1") }, { "\\~", QByteArray("\\~") },
        { "①", QByteArray("\x87\x40") }, // NEC extension
        { "\x1a\x1c\x7f\t", QByteArray("\x1a\x1c\x7f\t") }, // control bytes stay themselves
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cp932::encode(QString::fromUtf8(c.text)), c.bytes);
        EXPECT_EQ(Cp932::decode(c.bytes), QString::fromUtf8(c.text));
    }
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("a〜b")), QByteArray("a?b")); // U+301C has no code here
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("😀한")), QByteArray("??"));
    EXPECT_EQ(Cp932::encode(QString(QChar(0xD800)) + "x"), QByteArray("?x"));
}

TEST(Cp932, InvalidBytesDecodeToReplacementCharacters)
{
    const QString r(QChar(0xFFFD));
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        { QByteArray("a\x81"), "a" + r }, // lead byte at the end
        { QByteArray("a\x81 b"), "a" + r + " b" }, // lead byte without a trail byte
        { QByteArray("\xa0x"), r + "x" }, // byte with no meaning
        { QByteArray("\xff"), r }, { QByteArray("\x85\x40"), r }, // unassigned double-byte code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(Cp932::decode(c.bytes), c.text);
    }
}

// Every BMP character, alone and between others, encodes as the converter itself encodes it,
// including the duplicates of the NEC and IBM rows, unmappable characters and surrogates.
TEST(Cp932, EncodesEveryCharacterAsTheConverter)
{
    IcuConverter icu("windows-31j");
    ASSERT_TRUE(icu.isValid());
    QString all;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        all += QChar(char16_t(c));
        if (c % 7 == 0)
            all += QLatin1Char('a');
    }
    EXPECT_EQ(Cp932::encode(all), icu.fromUnicode(all));
    const QString edges[] = {
        QString::fromUtf16(u"\xD83D\xDE00あ"), // a pair: one character, one "?"
        QString::fromUtf16(u"あ\xD83D"), // a lone high surrogate at the end
        QString::fromUtf16(u"\xDE00\xD83Dい"), // reversed pair
        QString::fromUtf16(u"\xD83D" u"a\xDE00"), // a pair split by ASCII
        QString::fromUtf16(u"\xFFFD\xFFFE\xFFFF\x80\xA5\x203E"),
    };
    for (const QString &text : edges)
        EXPECT_EQ(Cp932::encode(text), icu.fromUnicode(text)) << text.toStdString();
    // ASCII runs are copied eight units at a time: other characters at every offset of a block.
    QString runs;
    for (int k = 0; k <= 17; ++k)
        runs += QString(k, QLatin1Char('x')) + QString::fromUtf16(k % 2 ? u"あ" : u"\xD83D\xDE00ｱ");
    EXPECT_EQ(Cp932::encode(runs), icu.fromUnicode(runs));
}

// ASCII-only bytes skip the converter; every ASCII byte must still read as the converter reads it.
TEST(Cp932, AsciiDecodesAsTheConverter)
{
    IcuConverter icu("windows-31j");
    ASSERT_TRUE(icu.isValid());
    QByteArray ascii;
    for (int b = 0; b < 0x80; ++b)
        ascii += char(b);
    ascii += ascii; // longer than one 64-byte block
    // The same bytes after a non-ASCII one go through the converter.
    const QString converted = Cp932::decode("\x82\xa0" + ascii).sliced(1);
    EXPECT_EQ(Cp932::decode(ascii), converted);
    EXPECT_EQ(Cp932::decode(ascii + "\x82\xa0"), converted + QString::fromUtf8("あ"));
    EXPECT_EQ(Cp932::decode(QByteArray()), QString());
}

TEST(Cp932, AppendAddsToWhatIsThere)
{
    QByteArray out("1,");
    for (int i = 0; i < 200; ++i)
        Cp932::append(out, QString::fromUtf8("板ｱa"));
    Cp932::append(out, QStringView());
    Cp932::append(out, QString::fromUtf16(u"\xD83D\xDE00"));
    EXPECT_EQ(out, "1," + QByteArray("\x94\xc2\xb1" "a").repeated(200) + "?");
}

TEST(Cp932, ByteLength)
{
    EXPECT_EQ(Cp932::byteLength(QString::fromUtf8("あa")), 3);
    EXPECT_EQ(Cp932::byteLength(QString::fromUtf8("ｱｲ")), 2);
    EXPECT_EQ(Cp932::byteLength(QString()), 0);
}

} // namespace
