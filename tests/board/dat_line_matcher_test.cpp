/*
 * Checks that each DatLineMatcher function gives the same result as its own regular expression run
 * through Regex with IgnoreCase. date is checked against DatePattern, id against group 1 of
 * IdPattern, and replaceLinks against a global replacement of LinkPattern by its first group.
 * Every row states the expected result, and both paths must equal it. The rows cover surrogate
 * pairs, lone high surrogates, empty input and broken markup.
 */
#include "base/Regex.h"
#include "board/DatLineMatcher.h"

#include "base/qt_print.h"

#include <gtest/gtest.h>

namespace
{

// Gives the requested group of the first match. If nothing matches or the group is absent,
// QList::value gives an empty string.
QString regexGroup(const QString &pattern, const QString &text, int group)
{
    const QList<Regex::Match> found = Regex(pattern, Regex::IgnoreCase).execute(text);
    return found.isEmpty() ? QString() : found.first().groups.value(group);
}

QString regexLinks(const QString &text)
{
    // Replaces every link with its first group, which the rows show is the link text.
    return Regex(DatLineMatcher::LinkPattern, Regex::IgnoreCase | Regex::Global)
        .replace(text, QStringLiteral("$1"));
}

struct Row {
    QString text;
    QString expected; // what the expression gives
};

// Pair is one character written as a valid surrogate pair, and High is a lone high surrogate.
// Together they test whether matching counts whole characters.
const QString Pair = QString::fromUtf16(u"\xD83D\xDE00");
const QString High = QString(QChar(0xD83D));

TEST(DatLineMatcher, DateAgreesWithThePattern)
{
    // From the rows: the year has two to four digits, and in "123456/..." the match starts at the
    // last four. A fraction of a second is dropped, and a one-digit second ("12:00:0") drops the
    // seconds. The parentheses may hold anything except ")" or a lone surrogate, even a newline.
    // Exactly one space must come before the time, and full-width digits do not count.
    const Row rows[] = {
        { QStringLiteral("2005/03/17(木) 12:00:01 ID:abc"), QStringLiteral("2005/03/17(木) 12:00:01") },
        { QStringLiteral("05/03/17 12:00"), QStringLiteral("05/03/17 12:00") },
        { QStringLiteral("2020/01/01(水) 00:00:00.12"), QStringLiteral("2020/01/01(水) 00:00:00") },
        { QStringLiteral("123456/01/02 03:04"), QStringLiteral("3456/01/02 03:04") },
        { QStringLiteral("1/01/02 03:04 99/01/02 03:04"), QStringLiteral("99/01/02 03:04") },
        // The weekday is whatever the server writes between the parentheses.
        { QStringLiteral("2026/12/16(Wed) 02:20:53.55 ID:cf0Ueddx"), QStringLiteral("2026/12/16(Wed) 02:20:53") },
        { QStringLiteral("2005/03/17(木曜) 12:00"), QStringLiteral("2005/03/17(木曜) 12:00") },
        { QStringLiteral("2005/03/17() 12:00"), QStringLiteral("2005/03/17() 12:00") },
        { QStringLiteral("2005/03/17(木 12:00"), QString() },
        { QStringLiteral("2005/03/17(木)(祝) 12:00 2005/03/18 12:00"), QStringLiteral("2005/03/18 12:00") },
        { QStringLiteral("2005/03/17()) 12:00"), QString() },
        { QStringLiteral("2005/03/17(\n) 12:00"), QStringLiteral("2005/03/17(\n) 12:00") },
        { QStringLiteral("2005/03/17  12:00"), QString() },
        { QStringLiteral("2005/3/17 12:00"), QString() },
        { QStringLiteral("2005/03/17 12:0"), QString() },
        { QStringLiteral("2005/03/17 12:00:0"), QStringLiteral("2005/03/17 12:00") },
        { QStringLiteral("2005/03/17 12:00:00:00"), QStringLiteral("2005/03/17 12:00:00") },
        { QStringLiteral("１２/03/17 12:00"), QString() },
        { QStringLiteral("あぼーん"), QString() },
        { QString(), QString() },
        { QStringLiteral("2005/03/17(") + Pair + QStringLiteral(") 12:00"),
            QStringLiteral("2005/03/17(") + Pair + QStringLiteral(") 12:00") },
        { QStringLiteral("2005/03/17(") + High + QStringLiteral(") 12:00"), QString() },
        { High + QStringLiteral(" 2005/03/17 12:00"), QStringLiteral("2005/03/17 12:00") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Group 0 is the whole match.
        EXPECT_EQ(regexGroup(DatLineMatcher::DatePattern, row.text, 0), row.expected);
        EXPECT_EQ(DatLineMatcher::date(row.text), row.expected);
    }
}

TEST(DatLineMatcher, IdAgreesWithThePattern)
{
    // From the rows: "ID:" is matched in any letter case and takes three to nine characters, a
    // surrogate pair counting as one. So "abcdefghijkl" gives "abcdefghi", while "ab" and "x" are
    // too short. "<" and a lone surrogate end the value, and ":" and CR LF do not.
    const Row rows[] = {
        { QStringLiteral("2005/03/17 12:00 ID:Ab0001Cd"), QStringLiteral("Ab0001Cd") },
        { QStringLiteral("id:abcdefghijkl"), QStringLiteral("abcdefghi") },
        { QStringLiteral("iD:ab ID:abc"), QStringLiteral("abc") },
        { QStringLiteral("ID:ab<c ID:x"), QString() },
        { QStringLiteral("ID:ID:abc"), QStringLiteral("ID:abc") },
        { QStringLiteral("ID:a\r\nb"), QStringLiteral("a\r\nb") },
        { QStringLiteral("ID:+/.<>"), QStringLiteral("+/.") },
        { QStringLiteral("ＩＤ:abc"), QString() },
        { QStringLiteral("ID:"), QString() },
        { QStringLiteral("ID:") + Pair + Pair + Pair, Pair + Pair + Pair },
        { QStringLiteral("ID:") + QString(4, QChar(u'x')) + Pair + QString(8, QChar(u'y')),
            QString(4, QChar(u'x')) + Pair + QString(4, QChar(u'y')) },
        { QStringLiteral("ID:ab") + High + QStringLiteral("c ID:def"), QStringLiteral("def") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(regexGroup(DatLineMatcher::IdPattern, row.text, 1), row.expected);
        EXPECT_EQ(DatLineMatcher::id(row.text), row.expected);
    }
}

TEST(DatLineMatcher, LinksAgreeWithThePattern)
{
    // From the rows: a link is replaced only when "<a" is followed by exactly one space, a
    // non-empty quoted href, non-empty text and "</a>". The href may contain ">" inside its
    // quotes. The first "</a>" closes the link, so a second one stays in the text.
    const Row rows[] = {
        { QStringLiteral(" <a href=\"../test/read.cgi/b/1/5\" target=\"_blank\">&gt;&gt;5</a> x"),
            QStringLiteral(" &gt;&gt;5 x") },
        { QStringLiteral("<A HREF=\"x\">1</A><a href=\"y\">2</a>"), QStringLiteral("12") },
        { QStringLiteral("<a href=\"x\"></a>"), QStringLiteral("<a href=\"x\"></a>") },
        { QStringLiteral("<a href=\"\">q</a>"), QStringLiteral("<a href=\"\">q</a>") },
        { QStringLiteral("<a href=\"x\">q</b>"), QStringLiteral("<a href=\"x\">q</b>") },
        { QStringLiteral("<a href=\"x\">q"), QStringLiteral("<a href=\"x\">q") },
        { QStringLiteral("<a href=\"x>y\">q</a>"), QStringLiteral("q") },
        { QStringLiteral("<a href=\"x>q</a>"), QStringLiteral("<a href=\"x>q</a>") },
        { QStringLiteral("<a href=\"x\"\"\">q</a>"), QStringLiteral("q") },
        { QStringLiteral("<a href=\"x\">q</a></a>"), QStringLiteral("q</a>") },
        { QStringLiteral("<a href=\"a\"></a><a href=\"b\">c</a>"), QStringLiteral("<a href=\"a\"></a>c") },
        { QStringLiteral("<a href=\"a\">\n</a>"), QStringLiteral("\n") },
        { QStringLiteral("<a  href=\"a\">b</a>"), QStringLiteral("<a  href=\"a\">b</a>") },
        { QStringLiteral("<a href=\"") + Pair + QStringLiteral("\">") + Pair + QStringLiteral("</a>"), Pair },
        { QStringLiteral("<a href=\"") + High + QStringLiteral("\">x</a>"),
            QStringLiteral("<a href=\"") + High + QStringLiteral("\">x</a>") },
        { QStringLiteral("no links"), QStringLiteral("no links") },
        { QString(), QString() },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(regexLinks(row.text), row.expected);
        EXPECT_EQ(DatLineMatcher::replaceLinks(row.text), row.expected);
    }
}

} // namespace
