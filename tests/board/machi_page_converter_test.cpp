/*
 * Tests MachiPageConverter::convert. It turns pieces of the form "<dt>number 名前：name
 * 投稿日：header<dd> body <br><br>" into MessageRecords in message order. It returns no value at all
 * when any piece cannot be cut. piece() and plainName() build pages in that format. The tests
 * cover field extraction, gaps filled with deleted records, repeated numbers, failing pieces, and
 * a page that has no pieces.
 */
#include "board/MachiPageConverter.h"

#include <gtest/gtest.h>

namespace
{

// One message piece as the page writes it.
QString piece(int n, const QString &nameHtml, const QString &header, const QString &body)
{
    // The body sits between single spaces, and those spaces survive into the records, e.g. " 本文 ".
    return QStringLiteral("<dt>%1 名前：%2 投稿日：%3<dd> %4 <br><br>\n").arg(n).arg(nameHtml, header, body);
}

QString plainName(const QString &name)
{
    // This is the green bold form of a name given without a mail link.
    return QStringLiteral("<font color=\"#008800\"><b>") + name + QStringLiteral("</b></font>");
}

const QString Date = QStringLiteral("2005/05/11(水) 13:34:22");

TEST(MachiPageConverter, PiecesBecomeRecords)
{
    // expected is laid out as name, mail, date, body, ID and host. "ID:AbCdEfGh [ p1.example.ne.jp
    // ]" splits into ID "AbCdEfGh" and host "p1.example.ne.jp". Tags in the name are removed, and
    // links in the body are reduced to their text. Entities such as &gt; and &amp; stay as
    // written. For the gap 1, 2, 5 there are five records. A repeated 2 after 2 becomes message 3.
    const struct {
        const char *what;
        QString page;
        MessageRecord expected; // the last record
        int count;
    } rows[] = {
        { "ID and host", piece(1, plainName(QStringLiteral("名無し")), Date + QStringLiteral(" ID:AbCdEfGh [ p1.example.ne.jp ]"), QStringLiteral("本文")),
            { QStringLiteral("名無し"), QString(), Date, QStringLiteral(" 本文 "), QStringLiteral("AbCdEfGh"),
                QStringLiteral("p1.example.ne.jp") },
            1 },
        { "no ID: the date runs to <dd>", piece(1, plainName(QStringLiteral("名無し")), Date, QStringLiteral("本文")),
            { QStringLiteral("名無し"), QString(), Date, QStringLiteral(" 本文 "), QString(), QString() }, 1 },
        { "mail link, name up to </a>",
            piece(1, QStringLiteral("<a href=\"mailto:sage\"><b>名無し</b></a>"), Date + QStringLiteral(" ID:xyz"), QStringLiteral("x")),
            { QStringLiteral("名無し"), QStringLiteral("sage"), Date, QStringLiteral(" x "), QStringLiteral("xyz"), QString() }, 1 },
        { "tags in the name, links in the body, references kept",
            piece(1, plainName(QStringLiteral("管理人 <font color=#FF0000>★")) + QStringLiteral("</font>"), Date,
                QStringLiteral("<A HREF=\"/bbs/read.pl?BBS=a&KEY=1&START=3\" target=\"_blank\">&gt;&gt;3</a> と "
                               "<a href=\"http://x.example/\">http://x.example/</a> &amp;")),
            { QStringLiteral("管理人★"), QString(), Date, QStringLiteral(" &gt;&gt;3 と http://x.example/ &amp; "), QString(),
                QString() },
            1 },
        { "gap: 1, 2, 5",
            piece(1, plainName(QStringLiteral("a")), Date, QStringLiteral("1")) + piece(2, plainName(QStringLiteral("b")), Date, QStringLiteral("2"))
                + piece(5, plainName(QStringLiteral("e")), Date, QStringLiteral("5")),
            { QStringLiteral("e"), QString(), Date, QStringLiteral(" 5 "), QString(), QString() }, 5 },
        { "a repeated number is the next message",
            piece(1, plainName(QStringLiteral("a")), Date, QStringLiteral("1")) + piece(2, plainName(QStringLiteral("b")), Date, QStringLiteral("2"))
                + piece(2, plainName(QStringLiteral("c")), Date, QStringLiteral("3")),
            { QStringLiteral("c"), QString(), Date, QStringLiteral(" 3 "), QString(), QString() }, 3 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The surrounding <html><dl> markup is added to show it does not disturb the cutting.
        const auto records = MachiPageConverter::convert(QStringLiteral("<html><dl>") + row.page + QStringLiteral("</dl>"));
        ASSERT_TRUE(records.has_value());
        ASSERT_EQ(records->size(), row.count);
        // Only the last record is compared. The count checks how numbering and gaps were handled.
        EXPECT_EQ(records->last(), row.expected);
    }
}

TEST(MachiPageConverter, GapsAreDeletedInEveryField)
{
    // Messages 1 and 4 give four records. Indices 1 and 2 are messages 2 and 3, which are filled
    // in.
    const auto records = MachiPageConverter::convert(piece(1, plainName(QStringLiteral("a")), Date, QStringLiteral("1"))
        + piece(4, plainName(QStringLiteral("d")), Date, QStringLiteral("4")));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 4);
    const QString gone = QStringLiteral("あぼーん");
    // Every field of a filled-in record is あぼーん, not just the body.
    for (int i : { 1, 2 })
        EXPECT_EQ(records->at(i), (MessageRecord { gone, gone, gone, gone, gone, gone }));
}

TEST(MachiPageConverter, PieceThatCannotBeCutStopsTheConversion)
{
    const QString good = piece(1, plainName(QStringLiteral("a")), Date, QStringLiteral("1"));
    const struct {
        const char *what;
        QString bad;
    } rows[] = {
        { "no number", QStringLiteral("<dt>x 名前：<b>a</b></font> ：d<dd>b<br><br>") },
        { "no space after the number", QStringLiteral("<dt>2") },
        { "no end tag after the name", QStringLiteral("<dt>2 名前：<b>a</b> ：d<dd>b<br><br>") },
        { "no colon after the name", QStringLiteral("<dt>2 名前：<b>a</b></font> d<dd>b<br><br>") },
        { "no <dd>", QStringLiteral("<dt>2 名前：<b>a</b></font> ：d b<br><br>") },
        { "no <br><br>", QStringLiteral("<dt>2 名前：<b>a</b></font> ：d<dd>b") },
        { "a link without </a>", QStringLiteral("<dt>2 名前：<b>a</b></font> ：d<dd><a href=x>b<br><br>") },
        { "mail link never closed", QStringLiteral("<dt>2 <a href=\"mailto:sage") },
        { "number beyond the log", QStringLiteral("<dt>99999 名前：<b>a</b></font> ：d<dd>b<br><br>") },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Each bad piece is numbered 2 and sits between two good pieces, since a repeated or lower
        // number is simply the next message. The named defect is then the only problem, and one
        // bad piece discards the whole page rather than returning partial records.
        EXPECT_FALSE(MachiPageConverter::convert(good + row.bad + good).has_value());
    }
}

TEST(MachiPageConverter, ErrorPageHasNoMessages)
{
    const auto records = MachiPageConverter::convert(
        QStringLiteral("<html><title>メンテナンス中</title><h1>ただいまメンテナンス中です</h1></html>"));
    // A page with no <dt> pieces converts to an empty list rather than failing.
    ASSERT_TRUE(records.has_value());
    EXPECT_TRUE(records->isEmpty());
}

} // namespace
