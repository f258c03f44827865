// Threads served as numbered seven-field lines (したらば rawmode, まちＢＢＳ offlaw v2).
#include "board/SevenFieldParser.h"

#include <gtest/gtest.h>

namespace
{

using Last = SevenFieldParser::LastField;

// Builds seven fields: number, name, mail, date, body, an empty title and a last field. The parser
// reads that last field as an ID or as a host. The line ends with a line feed.
QString line(int n, const QString &body = QStringLiteral("本文"), const QString &last = QStringLiteral("AbCdEfGh"))
{
    return QString::number(n) + QStringLiteral("<>名無しさん<>sage<>2026/03/10(火) 12:34:56<>") + body
        + QStringLiteral("<><>") + last + QLatin1Char('\n');
}

TEST(SevenFieldParserTest, ReadsTheFieldsOfEachService)
{
    // With LastField::Id the last field becomes the record's ID. The link around >>1 is removed
    // while its &gt; entities stay, and the title 例スレ does not enter the record.
    const auto shitaraba = SevenFieldParser(Last::Id).parse(
        QStringLiteral("1<>名無しさん<>sage<>2026/03/10(火) 12:34:56<>一行目<br><a href=\"/bbs/read.cgi/a/1/2/1\">&gt;&gt;1</a><>"
                       "例スレ<>AbCdEfGh\n"),
        1);
    ASSERT_TRUE(shitaraba.ok);
    ASSERT_EQ(shitaraba.records.size(), 1);
    EXPECT_EQ(shitaraba.records[0],
        (MessageRecord { QStringLiteral("名無しさん"), QStringLiteral("sage"), QStringLiteral("2026/03/10(火) 12:34:56"),
            QStringLiteral("一行目<br>&gt;&gt;1"), QStringLiteral("AbCdEfGh"), QString() }));

    // With LastField::Host the ID is cut out of the date field, and the host comes from the last
    // field. A carriage return before the line feed is accepted.
    const auto machi = SevenFieldParser(Last::Host).parse(
        QStringLiteral("1<>名無し<><>2026/03/10(火) 12:34:56 ID:ab12CD34<> 例 <>まち<>host.example.jp\r\n"), 1);
    ASSERT_TRUE(machi.ok);
    ASSERT_EQ(machi.records.size(), 1);
    EXPECT_EQ(machi.records[0].id, QStringLiteral("ab12CD34"));
    EXPECT_EQ(machi.records[0].host, QStringLiteral("host.example.jp"));
    EXPECT_EQ(machi.records[0].date, QStringLiteral("2026/03/10(火) 12:34:56"));
}

TEST(SevenFieldParserTest, MissingNumbersAreDeletedMessages)
{
    const auto got = SevenFieldParser(Last::Id).parse(line(6) + line(8, QStringLiteral("八")), 5);
    ASSERT_TRUE(got.ok);
    ASSERT_EQ(got.records.size(), 4); // 5 to 8
    EXPECT_EQ(got.records[0], SevenFieldParser::deletedRecord());
    EXPECT_EQ(got.records[1].body, QStringLiteral("本文"));
    EXPECT_EQ(got.records[2], SevenFieldParser::deletedRecord());
    EXPECT_EQ(got.records[3].body, QStringLiteral("八"));
    EXPECT_EQ(SevenFieldParser::deletedRecord().date, QStringLiteral("あぼーん"));
}

TEST(SevenFieldParserTest, TakesWholeLinesOnly)
{
    // The second line lacks its line feed, so only the first line is taken and the reply still
    // counts as good.
    const auto got = SevenFieldParser(Last::Id).parse(line(1) + line(2).chopped(1), 1);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.records.size(), 1);
    // An empty reply counts as good and gives no records.
    const auto none = SevenFieldParser(Last::Id).parse(QString(), 4);
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.records.isEmpty());
}

TEST(SevenFieldParserTest, RejectsAReplyThatIsNoRunOfMessages)
{
    struct Case {
        const char *what;
        QString text;
        int from;
    };
    const QList<Case> cases {
        { "numbers go back", line(3) + line(2), 1 },
        { "a number repeats", line(3) + line(3), 1 },
        { "starts before the number asked", line(4) + line(5), 5 },
        { "six fields", QStringLiteral("1<>n<>m<>d<>b<>t\n"), 1 },
        { "eight fields", QStringLiteral("1<>n<>m<>d<>b<>t<>id<>x\n"), 1 },
        { "no number", QStringLiteral("<>n<>m<>d<>b<>t<>id\n"), 1 },
        { "a number with a sign", QStringLiteral("+1<>n<>m<>d<>b<>t<>id\n"), 1 },
        { "a number beyond any thread", QStringLiteral("99999<>n<>m<>d<>b<>t<>id\n"), 1 },
        { "zero", QStringLiteral("0<>n<>m<>d<>b<>t<>id\n"), 1 },
        { "an error page", QStringLiteral("<html><body>ERROR</body></html>\n"), 1 },
        { "an empty line between messages", line(1) + QStringLiteral("\n") + line(2), 1 },
        { "a good line after a bad one", QStringLiteral("x\n") + line(1), 1 },
    };
    // A reply with any bad line fails as a whole: ok is false and no records come back, not even
    // the good lines before the bad one.
    for (const Case &c : cases) {
        const auto got = SevenFieldParser(Last::Id).parse(c.text, c.from);
        EXPECT_FALSE(got.ok) << c.what;
        EXPECT_TRUE(got.records.isEmpty()) << c.what;
    }
}

} // namespace
