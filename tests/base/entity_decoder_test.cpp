/*
 * Checks EntityDecoder::decode against a table of named and numeric character references, each row
 * run as its own parameterized case named after its name field, and checks that escapeAmpersands
 * followed by decode gives back the input. The rows fix the decoder's rules: names match
 * case-sensitively and need their semicolon, numeric references may drop it, text is decoded in a
 * single pass, and refused numbers such as controls, surrogates and out-of-range values become
 * U+FFFD.
 */
#include "base/EntityDecoder.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace
{

struct DecodeCase {
    const char *name;
    QString text;
    QString expected;
};

// Lets gtest print a row by its name alone, so failure messages stay short instead of dumping both
// strings.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntityDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(EntityDecoding, GivesTheCharacters)
{
    EXPECT_EQ(EntityDecoder::decode(GetParam().text), GetParam().expected);
}

// The replacement character the rows below expect wherever a numeric or named reference stands for
// a refused code point.
const QString Fffd = QStringLiteral("\uFFFD");

// The last argument names each generated test after its row, so every name field must be a unique
// identifier made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(References, EntityDecoding,
    ::testing::Values(
        DecodeCase { "plain_text_unchanged", QStringLiteral("記号<テスト> & x"), QStringLiteral("記号<テスト> & x") },
        DecodeCase { "common_names", QStringLiteral("記号&lt;テスト&gt; &amp; &quot;&nbsp;"),
            QStringLiteral("記号<テスト> & \"\u00A0") },
        DecodeCase { "every_html_name", QStringLiteral("&QUOT;&AMP;&hearts;&auml;&Alpha;&fjlig;&Afr;"),
            QStringLiteral("\"&♥äΑfj") + QString::fromUtf8("\xF0\x9D\x94\x84") },
        DecodeCase { "names_are_case_sensitive", QStringLiteral("&lT;&Hearts;&AMp;"), QStringLiteral("&lT;&Hearts;&AMp;") },
        DecodeCase { "name_needs_its_semicolon", QStringLiteral("?a=1&copy=2&lt"), QStringLiteral("?a=1&copy=2&lt") },
        DecodeCase { "unknown_name_stays", QStringLiteral("&notaname; &; &"), QStringLiteral("&notaname; &; &") },
        DecodeCase { "decoded_once", QStringLiteral("&amp;lt; &amp;#169; &amp;amp;"),
            QStringLiteral("&lt; &#169; &amp;") },
        DecodeCase { "numeric_decimal_hex_and_emoji", QStringLiteral("&#169;&#x263A;&#X263a;&#128512;"),
            QStringLiteral("©☺☺") + QString::fromUtf8("\xF0\x9F\x98\x80") },
        DecodeCase { "numeric_semicolon_optional", QStringLiteral("&#169 &#x41x"), QStringLiteral("© Ax") },
        DecodeCase { "numeric_without_digits_stays", QStringLiteral("&#; &#x; &#a"), QStringLiteral("&#; &#x; &#a") },
        DecodeCase { "c1_numbers_are_windows_1252", QStringLiteral("&#128;&#x99;&#150;"), QStringLiteral("€™–") },
        DecodeCase { "controls_never_characters",
            QStringLiteral("a&#0;b&#9;c&#10;d&#13;e&#x7F;f&#x81;g&Tab;h&NewLine;i"),
            QStringLiteral("a") + Fffd + "b" + Fffd + "c" + Fffd + "d" + Fffd + "e" + Fffd + "f" + Fffd + "g" + Fffd
                + "h" + Fffd + "i" },
        DecodeCase { "surrogates_and_out_of_range", QStringLiteral("&#xD800;&#xDFFF;&#x110000;&#99999999999999999999;"),
            Fffd + Fffd + Fffd + Fffd },
        DecodeCase { "highest_code_point_is_kept", QStringLiteral("&#x10FFFD;"), QString::fromUcs4(U"\U0010FFFD") }),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// Round trip: escapeAmpersands must protect each existing reference so that decode restores the
// text exactly, both with references present and with none.
TEST(EntityDecoder, EscapedAmpersandsDecodeToTheSameText)
{
    for (const QString &text : { QStringLiteral("&lt;br&gt; &amp;lt; &#169;"), QStringLiteral("no references") })
        EXPECT_EQ(EntityDecoder::decode(EntityDecoder::escapeAmpersands(text)), text);
}

} // namespace
