/*
 * Tests ReadConv, which reads rules written as "/pattern/replacement/" lines, from a string or
 * from a CP932 file, and applies them to a text in file order. parseLine decides whether one line
 * is a rule, loadText and load fill the rule set, and convert runs each rule on the output of the
 * rule before it. The cases cover escaped slashes, regex groups and anchors, patterns that are
 * rejected or that backtrack, results that would grow without bound, invalid file bytes, and the
 * cap on how many rules a huge file gives.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "base/Cp932.h"
#include "speech/ReadConv.h"

namespace
{

// Ends every line with CRLF, the line ending the rule files use, so {"/a/b/"} becomes "/a/b/\r\n".
QString rules(std::initializer_list<const char16_t *> lines)
{
    QString text;
    for (const char16_t *line : lines)
        text += QString::fromUtf16(line) + QStringLiteral("\r\n");
    return text;
}

// When isRule is false, pattern and replacement are null and the test never reads them.
struct LineCase {
    const char16_t *line;
    bool isRule;
    const char16_t *pattern;
    const char16_t *replacement;
};

} // namespace

TEST(ReadConvTest, SplitsLinesAtUnescapedSlashes)
{
    // A rule starts with a slash in the first column and has exactly three unescaped slashes. Text
    // after the third is ignored, so "/ab/c" (two) and "/a/b/c/d" (four) fail, and so do "# /a/b/"
    // and " /a/b/". Backslashes stay in both fields as written.
    const LineCase cases[] = {
        { u"/abc/エービーシー/", true, u"abc", u"エービーシー" },
        { u"/abc/エービーシー/comment", true, u"abc", u"エービーシー" },
        { u"/a//", true, u"a", u"" },
        { u"/a\\/b/x\\/y/", true, u"a\\/b", u"x\\/y" },
        { u"/a\\\\/b/", false, nullptr, nullptr }, // "\\/" is a backslash, then an escaped slash
        { u"/a\\\\/b/c/", true, u"a\\\\/b", u"c" },
        { u"/ab/c", false, nullptr, nullptr },
        { u"/a/b/c/d", false, nullptr, nullptr },
        { u"# /a/b/", false, nullptr, nullptr },
        { u" /a/b/", false, nullptr, nullptr },
        { u"", false, nullptr, nullptr },
        { u"/", false, nullptr, nullptr },
        { u"/a\\/b/", false, nullptr, nullptr },
    };
    for (const LineCase &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        ReadConv::Rule rule;
        // ASSERT ends the test on a wrong verdict, so the fields of a line that failed to parse
        // are never compared.
        ASSERT_EQ(ReadConv::parseLine(line, rule), c.isRule) << line.toStdString();
        if (c.isRule) {
            EXPECT_EQ(rule.pattern, QString::fromUtf16(c.pattern)) << line.toStdString();
            EXPECT_EQ(rule.replacement, QString::fromUtf16(c.replacement)) << line.toStdString();
        }
    }
}

TEST(ReadConvTest, ConvertsWithEveryRuleInFileOrder)
{
    struct Case {
        std::initializer_list<const char16_t *> file;
        const char16_t *text;
        const char16_t *expected;
    };
    // Each case loads its own rule file. Rules run top to bottom, so "www" becomes "ワラ" and then
    // "笑い", and "$1" puts back the first group. "^a" finds nothing in "2024ねん", so it leaves that
    // output unchanged.
    const Case cases[] = {
        // Each occurrence; comments and malformed lines skipped.
        { { u"# 読み替え", u"/abc/エービーシー/", u"/x/y", u"/p/q/r/s" }, u"abc と abc", u"エービーシー と エービーシー" },
        // "\/" matches a slash in a pattern and is a backslash and a slash in a replacement.
        { { u"/1\\/2/半分/", u"/or/\\//" }, u"1/2 or", u"半分 \\/" },
        // The second rule works on the first rule's output.
        { { u"/www/ワラ/", u"/ワラ/笑い/" }, u"www", u"笑い" },
        // Case-sensitive, groups, whole-text anchors.
        { { u"/ABC/x/", u"/^(\\d+)年$/$1ねん/" }, u"abc", u"abc" },
        { { u"/(\\d+)年/$1ねん/", u"/^a/A/" }, u"2024年", u"2024ねん" },
        // A rejected pattern changes nothing and the rules after it still apply.
        { { u"/(unclosed/x/", u"/[z-a]/x/", u"/b/B/" }, u"(unclosed b", u"(unclosed B" },
        // A pattern that backtracks without end changes nothing.
        { { u"/(a+)+b/x/", u"/c/C/" }, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaC" },
    };
    // A fresh ReadConv for each case keeps rules from one file out of the next.
    for (const Case &c : cases) {
        ReadConv conv;
        conv.loadText(rules(c.file));
        EXPECT_EQ(conv.convert(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ReadConvTest, ARuleThatWouldGrowTheTextWithoutBoundChangesNothing)
{
    // For "qq" the empty pattern matches at offsets 0, 1 and 2 and inserts "qq", "q" and "" there.
    // The text becomes five q's, and the second rule turns them into QQQQQ.
    ReadConv conv;
    // "$'" at each of 401 empty matches: about 80,000 characters from 400.
    conv.loadText(rules({ u"/(?:)/$'/", u"/q/Q/" }));
    // The oversized result is dropped whole, not cut short, so the "q" rule still sees the 400
    // original q's.
    EXPECT_EQ(conv.convert(QString(400, u'q')), QString(400, u'Q'));
    // Growth within the limit is kept.
    EXPECT_EQ(conv.convert(QStringLiteral("qq")), QStringLiteral("QQQQQ"));
}

TEST(ReadConvTest, LoadsTheFileInCp932AndReplacesEarlierRules)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readconv.txt"));
    ReadConv conv;
    // Loading a path that does not exist succeeds quietly and leaves the rule set empty.
    conv.load(path);
    EXPECT_EQ(conv.ruleCount(), 0) << "a missing file gives no rules";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Invalid bytes (a lone lead byte, 0xFF) spoil only their own line.
    file.write(Cp932::encode(QStringLiteral("/板/いた/\r\n")) + "/\x81/x/\r\n/\xff\xff/y/\r\n"
        + Cp932::encode(QStringLiteral("/スレ/すれっど/")));
    file.close();
    conv.load(path);
    // Four rules are counted, so the two lines with bad bytes still load as rules. Only the two
    // valid ones match "板のスレ".
    EXPECT_EQ(conv.ruleCount(), 4);
    EXPECT_EQ(conv.convert(QStringLiteral("板のスレ")), QStringLiteral("いたのすれっど"));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    // An empty file replaces the earlier rules instead of adding to them, so "板" is no longer
    // converted.
    conv.load(path);
    EXPECT_EQ(conv.ruleCount(), 0);
    EXPECT_EQ(conv.convert(QStringLiteral("板")), QStringLiteral("板"));
}

TEST(ReadConvTest, ManyRulesAndHostilePatternsStayQuick)
{
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("/word%1/w%1/\r\n").arg(i);
    // One nested quantifier, one repeated greedy group and one unclosed group. The count of 10003
    // below shows that the unclosed pattern still counts as a rule.
    text += QStringLiteral("/(x+x+)+y/z/\r\n/(.*a){20}/z/\r\n/(/z/\r\n");
    ReadConv conv;
    conv.loadText(text);
    ASSERT_EQ(conv.ruleCount(), 10003);

    QElapsedTimer clock;
    clock.start();
    // Rule "word9" comes first in file order and already turns "word9999" into "w9999", so the
    // later "word99…" rules find nothing. The x's stay because "(x+x+)+y" never finds a y.
    const QString spoken = conv.convert(QStringLiteral("word9999 ") + QString(200, u'x') + QString(60, u'a'));
    EXPECT_TRUE(spoken.startsWith(QStringLiteral("w9999 xxx")));
    EXPECT_LT(clock.elapsed(), 1000) << "one text must not hold speech up";
}

TEST(ReadConvTest, HugeFileGivesItsFirstRulesOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readconv.txt"));
    QByteArray bytes;
    // Each line is about 14 bytes, so 10 MB holds far more lines than the cap allows.
    for (int i = 0; bytes.size() < 10 * 1024 * 1024; ++i)
        bytes += "/r" + QByteArray::number(i) + "x/y/\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    ReadConv conv;
    conv.load(path);
    EXPECT_EQ(conv.ruleCount(), ReadConv::MaxRules);
    // This output holds only if the kept rules are the first ones in the file and the cap admits
    // r19999x but not r20000x.
    EXPECT_EQ(conv.convert(QStringLiteral("r0x r19999x r20000x")), QStringLiteral("y y r20000x"));
}
