/*
 * Checks that form text becomes percent-escaped bytes in the board's code page, that bodies keep
 * their field order, and which characters a code page cannot hold. Also checks how HTML forms and
 * their input fields are read out of a page.
 */
#include <gtest/gtest.h>

#include "base/qt_print.h"
#include "post/FormEncoder.h"
#include "post/HtmlForm.h"

namespace {

struct EncodeCase {
    const char *what;
    QString text;
    QByteArray encoded;
};

TEST(FormEncoderTest, EveryCharacterClassInCodePage932)
{
    // Only ASCII letters and digits pass through unchanged. Space becomes %20 rather than '+', and
    // marks such as - _ . ~ are escaped too. A character with no code-page byte comes out as an
    // escaped '?' (%3F).
    const EncodeCase cases[] = {
        { "letters and digits stay", QStringLiteral("AZaz09"), "AZaz09" },
        { "space, ampersand", QStringLiteral("a b&c"), "a%20b%26c" },
        { "ASCII marks all escaped", QStringLiteral("-_.~*+=%?/"), "%2D%5F%2E%7E%2A%2B%3D%25%3F%2F" },
        { "line break", QStringLiteral("\r\n"), "%0D%0A" },
        { "hiragana", QStringLiteral("あ"), "%82%A0" },
        { "kanji", QStringLiteral("書き込む"), "%8F%91%82%AB%8D%9E%82%DE" },
        { "half-width katakana", QStringLiteral("ｱﾞ"), "%B1%DE" },
        { "full-width tilde", QStringLiteral("～"), "%81%60" },
        { "NEC special", QStringLiteral("①"), "%87%40" },
        { "IBM extension", QStringLiteral("髙"), "%FB%FC" },
        { "outside the code page", QStringLiteral("😀"), "%3F" },
    };
    for (const EncodeCase &c : cases)
        EXPECT_EQ(FormEncoder::encode(c.text), c.encoded) << c.what;
    // The same word under the EUC-JP charset gives different bytes than under the default.
    EXPECT_EQ(FormEncoder::encode(QStringLiteral("書き込む"), FormEncoder::Charset::EucJp),
        QByteArray("%BD%F1%A4%AD%B9%FE%A4%E0"));
}

TEST(FormEncoderTest, BodyKeepsFieldOrderAndHandlesLargeMessages)
{
    // Each あ encodes to the six characters %82%A0. For 100 × 1024 = 102400 characters the message
    // part is 614400 bytes, plus 17 for "bbs=cook&MESSAGE=" and 7 for "&time=1".
    const QString big(100 * 1024, QChar(u'あ'));
    const QByteArray body = FormEncoder::body({ { QStringLiteral("bbs"), QStringLiteral("cook") },
        { QStringLiteral("MESSAGE"), big }, { QStringLiteral("time"), QStringLiteral("1") } });
    ASSERT_TRUE(body.startsWith("bbs=cook&MESSAGE=%82%A0%82%A0"));
    ASSERT_TRUE(body.endsWith("%82%A0&time=1"));
    EXPECT_EQ(body.size(), qsizetype(strlen("bbs=cook&MESSAGE=") + 6 * big.size() + strlen("&time=1")));
}

TEST(FormEncoderTest, UnrepresentableNamesEachLostCharacterOnce)
{
    // The ASCII '?' in the first text is representable, so it is not lost. Each lost character
    // appears once, in order of first appearance: "a😀b😀c" gives "😀", and "café ☃" gives "é☃".
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("質問です?"), QString() },
        { QStringLiteral("①髙～ｱ"), QString() },
        { QStringLiteral("a😀b😀c"), QStringLiteral("😀") },
        { QStringLiteral("café ☃"), QStringLiteral("é☃") },
    };
    for (const auto &[text, lost] : cases)
        EXPECT_EQ(FormEncoder::unrepresentable(text), lost) << text.toStdString();
}

TEST(HtmlFormTest, InputsReadInAnyQuotingOrderAndCase)
{
    // Attributes come in any case, order and quoting. The input inside an HTML comment and the
    // checkbox are not kept as fields. The input after </form> forms a second entry of its own.
    // Entities in values are decoded: a&amp;b becomes a&b.
    const QString page = QStringLiteral(
        "<form method=POST action=\"../test/bbs.cgi?guid=ON\">"
        "<input type=\"hidden\" name=\"time\" value=\"1797354385\">"
        "<INPUT VALUE=abc TYPE=hidden NAME=bbs>"
        "<input type='hidden' name='FROM' value='a&amp;b \"c\"'>"
        "<!-- <input type=hidden name=hidden value=comment> -->"
        "<input type=checkbox name=box value=1>"
        "<input type=submit value=\"上記全てを承諾して書き込む\" name=\"submit\">"
        "</form><input type=hidden name=feature value=confirmed:ab12>");
    const QList<HtmlForm> forms = HtmlForm::parse(page);
    ASSERT_EQ(forms.size(), 2);
    EXPECT_EQ(forms[0].action, QStringLiteral("../test/bbs.cgi?guid=ON"));
    QStringList fields;
    for (const FormField &f : forms[0].fields)
        fields << f.name + QLatin1Char('=') + f.value;
    EXPECT_EQ(fields, QStringList({ QStringLiteral("time=1797354385"), QStringLiteral("bbs=abc"),
                          QStringLiteral("FROM=a&b \"c\""), QStringLiteral("submit=上記全てを承諾して書き込む") }));
    EXPECT_EQ(forms[1].fields.value(0).value, QStringLiteral("confirmed:ab12"));

    // Name lookup ignores case. When a name repeats, the last input's value wins.
    EXPECT_EQ(HtmlForm::lastInputValue(page, QStringLiteral("TIME")), QStringLiteral("1797354385"));
    EXPECT_EQ(HtmlForm::lastInputValue(QStringLiteral("<input name=time value=1><input name=time value=2>"),
                  QStringLiteral("time")),
        QStringLiteral("2"));
    // A name/value pair outside an <input tag, and a name no input carries, both give an empty
    // string.
    EXPECT_TRUE(HtmlForm::lastInputValue(QStringLiteral("name=time value=3"), QStringLiteral("time")).isEmpty());
    EXPECT_TRUE(HtmlForm::lastInputValue(QStringLiteral("<input name=\"time\" value=\"unclosed"), QStringLiteral("x")).isEmpty());
}

} // namespace
