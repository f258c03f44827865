// read.cgi pages of each generation give the records their thread file gives: deleted messages,
// in-name tags, links, entities and line breaks included.
#include "board/ReadCgiPageConverter.h"
#include "board/ThreadData.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace
{

// The thread file the pages below show: a reply link, references, a mail; a deleted message; an
// in-name tag, no ID, an address.
const char *const Dat
    = "名無しさん<>sage<>2026/03/10(火) 12:34:56.78 ID:AbCd12Ef0<> <a href=\"../test/read.cgi/softex/1765432100/1\" "
      "rel=\"noopener noreferrer\" target=\"_blank\">&gt;&gt;1</a> 一行目 <br> 晴れ&#9728;と&amp;です <>例のスレ\n"
      "あぼーん<>あぼーん<>あぼーん<>あぼーん<>\n"
      "料理番 </b>(ﾜｯﾁｮｲ 1a2b-3c4d)<b><><>2026/03/10(火) 12:35:00.01<> URLは http://example.com/a です <br> 終わり <>\n";

// The reply link exactly as the thread file's first body holds it. Pages put it where @A@ stands.
const char *const Anchor
    = "<a href=\"../test/read.cgi/softex/1765432100/1\" rel=\"noopener noreferrer\" target=\"_blank\">&gt;&gt;1</a>";
// Pages wrap the address in a redirecting link, while the thread file's third body has the address
// as plain text. The records match only if the conversion yields that same body.
const char *const Link = "<a href=\"http://jump.5ch.io/?http://example.com/a\" target=\"_blank\">http://example.com/a</a>";

// The records a thread file's text gives, as the thread download makes them.
QList<MessageRecord> records(QString dat)
{
    // Removes <b> and </b> in any case before each line is converted, on both sides of the
    // comparison. Bold tags around an in-name tag therefore do not count: "料理番 </b>(ﾜｯﾁｮｲ
    // 1a2b-3c4d)<b>" becomes "料理番 (ﾜｯﾁｮｲ 1a2b-3c4d)".
    dat.remove(QRegularExpression(QStringLiteral("</?b>"), QRegularExpression::CaseInsensitiveOption));
    QList<MessageRecord> out;
    const QStringList lines = dat.split(QLatin1Char('\n'));
    // The piece after the last line feed is skipped. A text must therefore end with a line feed,
    // and a cut-off last line gives no record. An empty text splits into one piece and gives no
    // records at all.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        out.append(ThreadData::convertDatLine(lines.at(i)));
    return out;
}

// Expands both placeholders. A page without them comes back unchanged.
QString page(const char *text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("@A@"), QString::fromUtf8(Anchor))
        .replace(QStringLiteral("@L@"), QString::fromUtf8(Link));
}

// One row of the table below: a label for the failure trace and the page's text.
struct Generation {
    const char *what;
    const char *page;
};

// One page per generation, in that generation's structure (@A@: the reply link, @L@: the address link).
const Generation Generations[] = {
    { "old <dl> page",
      "<html><body><h1 style=\"color:red\">例のスレ</h1><dl class=\"thread\">\n"
      "<dt>1 ：<a href=\"mailto:sage\"><b>名無しさん</b></a>：2026/03/10(火) 12:34:56.78 ID:AbCd12Ef0<dd> @A@ 一行目 <br> "
      "晴れ&#9728;と&amp;です <br><br>\n"
      "<dt>2 ：あぼーん：あぼーん<dd> あぼーん <br><br>\n"
      "<dt>3 ：<font color=green><b>料理番 </b>(ﾜｯﾁｮｲ 1a2b-3c4d)<b></b></font>：2026/03/10(火) 12:35:00.01<dd> URLは @L@ です "
      "<br> 終わり <br><br>\n</dl></body></html>" },
    { "ver 06 <div class=\"post\"> page",
      "<div class=\"thread\"><div class=\"post\" id=\"1\" data-date=\"NG\" data-userid=\"ID:AbCd12Ef0\" data-id=\"1\">"
      "<div class=\"number\">1 : </div><div class=\"name\"><b><a href=\"mailto:sage\">名無しさん</a></b></div>"
      "<div class=\"date\">2026/03/10(火) 12:34:56.78 ID:AbCd12Ef0</div><div class=\"message\"> @A@ 一行目 <br> "
      "晴れ&#9728;と&amp;です </div></div><br>\n"
      "<div class=\"post\" id=\"2\" data-date=\"NG\" data-userid=\"\" data-id=\"2\"><div class=\"number\">2 : </div>"
      "<div class=\"name\"><b>あぼーん</b></div><div class=\"date\">あぼーん</div><div class=\"message\"> あぼーん </div></div><br>\n"
      "<div class=\"post\" id=\"3\" data-date=\"NG\" data-userid=\"\" data-id=\"3\"><div class=\"number\">3 : </div>"
      "<div class=\"name\"><b>料理番 </b>(ﾜｯﾁｮｲ 1a2b-3c4d)<b></b></div><div class=\"date\">2026/03/10(火) 12:35:00.01</div>"
      "<div class=\"message\"> URLは @L@ です <br> 終わり </div></div><br>\n</div>"
      "<div class=\"footer push\">read.cgi ver 06.0.5</div>" },
    { "ver 07 page on one line, escaped and AA bodies, a BE span",
      "<div class=\"thread\"><div class=\"post\" id=\"1\" data-date=\"NG\" data-userid=\"ID:AbCd12Ef0\" data-id=\"1\">"
      "<div class=\"meta\"><span class=\"number\">1</span><span class=\"name\"><b><a href=\"mailto:sage\">名無しさん</a></b>"
      "</span><span class=\"date\">2026/03/10(火) 12:34:56.78</span><span class=\"uid\">ID:AbCd12Ef0</span>"
      "<span class=\"be r2BP\"><a href=\"http://be.5ch.net/user/123\">?2BP(1000)</a></span></div><div class=\"message\">"
      "<span class=\"escaped\"> @A@ 一行目 <br> 晴れ&#9728;と&amp;です </span></div></div>"
      "<div class=\"post\" id=\"2\" data-date=\"NG\" data-userid=\"\" data-id=\"2\"><div class=\"meta\">"
      "<span class=\"number\">2</span><span class=\"name\"><b>あぼーん</b></span><span class=\"date\">NG</span>"
      "<span class=\"uid\">NG</span></div><div class=\"message\"><span class=\"escaped\"> あぼーん </span></div></div>"
      "<div class=\"post\" id=\"3\" data-date=\"NG\" data-userid=\"\" data-id=\"3\"><div class=\"meta\">"
      "<span class=\"number\">3</span><span class=\"name\"><b>料理番 </b>(ﾜｯﾁｮｲ 1a2b-3c4d)<b></b></span>"
      "<span class=\"date\">2026/03/10(火) 12:35:00.01</span></div><div class=\"message\"><span class=\"escaped\">"
      "<span class=\"AA\"> URLは @L@ です <br> 終わり </span></span></div></div></div>" },
    { "ver 07.6 page, a protected mail address",
      "<div class=\"post\" id=\"1\" data-date=\"NG\" data-id=\"1\"><div class=\"meta\"><span class=\"postid\">1</span>"
      "<span class=\"postusername\"><b><a href=\"/cdn-cgi/l/email-protection#4231232527\">名無しさん</a></b></span>"
      "<span class=\"date\">2026/03/10(火) 12:34:56.78</span><span class=\"uid\">ID:AbCd12Ef0</span></div>"
      "<div class=\"post-content\"> @A@ 一行目 <br> 晴れ&#9728;と&amp;です </div></div>\n"
      "<div class=\"post\" id=\"2\" data-date=\"NG\" data-id=\"2\"><div class=\"meta\"><span class=\"postid\">2</span>"
      "<span class=\"postusername\"><b>あぼーん</b></span><span class=\"date\">NG NG</span></div>"
      "<div class=\"post-content\"> あぼーん </div></div>\n"
      "<div class=\"post\" id=\"3\" data-date=\"NG\" data-id=\"3\"><div class=\"meta\"><span class=\"postid\">3</span>"
      "<span class=\"postusername\"><b>料理番 </b>(ﾜｯﾁｮｲ 1a2b-3c4d)<b></b></span>"
      "<span class=\"date\">2026/03/10(火) 12:35:00.01</span></div><div class=\"post-content\"> URLは @L@ です <br> 終わり "
      "</div></div>\n" },
    { "ver 08 <article> page, donguri badges",
      "<div class=\"thread\"><article id=\"1\" data-date=\"NG\" data-id=\"1\" class=\"clear post\">"
      "<details class=\"post-header\"><summary><span class=\"postid\">1</span><span class=\"postusername\"><b>"
      "<a href=\"mailto:sage\">名無しさん</a></b></span><span style=\"color:gray\">警備員[Lv.5]</span></summary>"
      "<span style=\"min-width:0\"><span class=\"date\">2026/03/10(火) 12:34:56.78</span><span class=\"uid\">ID:AbCd12Ef0"
      "</span></span></details><section class=\"post-content\"> @A@ 一行目 <br> 晴れ&#9728;と&amp;です </section></article>\n"
      "<article id=\"2\" class=\"clear post\"><details class=\"post-header\"><summary><span class=\"postid\">2</span>"
      "<span class=\"postusername\"><b>あぼーん</b></span></summary><span class=\"date\">NG NG</span>"
      "<span class=\"uid\">NG NG</span></details><section class=\"post-content\"> あぼーん </section></article>\n"
      "<article id=\"3\" class=\"clear post\"><details class=\"post-header\"><summary><span class=\"postid\">3</span>"
      "<span class=\"postusername\"><b>料理番 </b>(ﾜｯﾁｮｲ 1a2b-3c4d)<b></b></span></summary>"
      "<span class=\"date\">2026/03/10(火) 12:35:00.01</span></details><section class=\"post-content\"> URLは @L@ です "
      "<br> 終わり </section></article>\n</div><footer><br>read.cgi ver 08.1j</footer>" },
    { "bbspink <article> page: the deleted message is missing",
      "<article id=\"1\" class=\"clear post\"><details class=\"post-header\"><summary><span class=\"postid\">1</span>"
      "<span class=\"postusername\"><b><a href=\"mailto:sage\">名無しさん</a></b></span></summary>"
      "<span class=\"date\">2026/03/10(火) 12:34:56.78</span><span class=\"uid\">ID:AbCd12Ef0</span></details>"
      "<section class=\"post-content\"> @A@ 一行目 <br> 晴れ&#9728;と&amp;です </section></article>\n"
      "<article id=\"3\" class=\"clear post\"><details class=\"post-header\"><summary><span class=\"postid\">3</span>"
      "<span class=\"postusername\"><b>料理番 </b>(ﾜｯﾁｮｲ 1a2b-3c4d)<b></b></span></summary>"
      "<span class=\"date\">2026/03/10(火) 12:35:00.01</span></details><section class=\"post-content\"> URLは @L@ です "
      "<br> 終わり </section></article>\n" },
    { "past-log page, a repeated number",
      "<base href=\"https://kako.5ch.net/softex/\"><div class=\"stoplight stopred stopdone\">■ このスレッドは過去ログ倉庫に"
      "格納されています</div>\n<div class=\"post\" id=\"1\"><summary><span class=\"postid\">1</span><span class=\"postusername\">"
      "<b><a href=\"mailto:sage\">名無しさん</a></b></span></summary><span class=\"date\">2026/03/10(火) 12:34:56.78</span>"
      "<span class=\"uid\">ID:AbCd12Ef0</span></details><section class=\"post-content\"> @A@ 一行目 <br> 晴れ&#9728;と&amp;です "
      "</section></div>\n<div class=\"post\" id=\"1\"><summary><span class=\"postid\">1</span><span class=\"postusername\">"
      "<b>別物</b></span></summary><span class=\"date\">2026/03/11(水) 00:00:00.00</span></details>"
      "<section class=\"post-content\"> 重複 </section></div>\n"
      "<div class=\"post\" id=\"2\"><summary><span class=\"postid\">2</span><span class=\"postusername\"><b>あぼーん</b></span>"
      "</summary><span class=\"date\">NG NG</span></details><section class=\"post-content\"> あぼーん </section></div>\n"
      "<div class=\"post\" id=\"3\"><summary><span class=\"postid\">3</span><span class=\"postusername\"><b>料理番 </b>"
      "(ﾜｯﾁｮｲ 1a2b-3c4d)<b></b></span></summary><span class=\"date\">2026/03/10(火) 12:35:00.01</span></details>"
      "<section class=\"post-content\"> URLは @L@ です <br> 終わり </section></div>\n" },
};

TEST(ReadCgiPageConverter, EveryGenerationGivesTheThreadFilesRecords)
{
    // The reference records come from the thread file through the same records() path that the
    // converted pages take.
    const QList<MessageRecord> expected = records(QString::fromUtf8(Dat));
    ASSERT_EQ(expected.size(), 3);
    // Checks the reference itself before using it: the second record is the deleted one, with あぼーん
    // as its date.
    ASSERT_EQ(expected.at(1).date, QStringLiteral("あぼーん"));
    // The generations differ in where the ID sits. The old and ver 06 pages keep it inside the
    // date text, while ver 07 and later use a uid span. The deleted message's date shows as あぼーん,
    // NG or NG NG. Every page must still give the reference's date and ID.
    for (const Generation &g : Generations) {
        SCOPED_TRACE(g.what);
        // Each page goes through toDat and then through the same records(), so page and file are
        // compared in the same form.
        const QString dat = ReadCgiPageConverter::toDat(page(g.page));
        const QList<MessageRecord> got = records(dat);
        // On a count mismatch the converted text is printed. The bbspink page has no piece for 2
        // yet must give three records, so the gap becomes a deleted message. The past-log page has
        // two pieces numbered 1 and must still give three records. Record 1 must carry 名無しさん, so
        // the later 別物 piece is not the one kept.
        ASSERT_EQ(got.size(), expected.size()) << dat.toStdString();
        // Only name, mail, date, ID and body are compared; the title is not. Going through
        // toStdString lets a mismatch print both texts.
        for (qsizetype i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(got.at(i).name.toStdString(), expected.at(i).name.toStdString());
            EXPECT_EQ(got.at(i).mail.toStdString(), expected.at(i).mail.toStdString());
            EXPECT_EQ(got.at(i).date.toStdString(), expected.at(i).date.toStdString());
            EXPECT_EQ(got.at(i).id.toStdString(), expected.at(i).id.toStdString());
            EXPECT_EQ(got.at(i).body.toStdString(), expected.at(i).body.toStdString());
        }
    }
}

// Pages that are no thread give nothing, so they never stand for one.
TEST(ReadCgiPageConverter, PagesOfNoKnownFormGiveNothing)
{
    // Error pages, text merely shaped like a message header, and pieces without a body, with an
    // unusable number or cut short must all give empty text rather than a partial thread.
    const char *const pages[] = {
        "",
        "<html><head><title>５ちゃんねる error 3001</title></head><body>datが存在しません.削除されたかURL間違ってますよ</body></html>",
        "<html><body><p>1 ：名前：2026/03/10</p></body></html>",
        "<dl><dt>1 ：名前：2026/03/10 12:00</dl>", // no <dd>
        "<span class=\"postid\">99999</span><span class=\"date\">2026/03/10</span>", // no message number
        "<span class=\"postid\">1", // cut off
    };
    for (const char *text : pages) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadCgiPageConverter::toDat(QString::fromUtf8(text)).isEmpty());
    }
}

// A field that holds the file's separators cannot split its line.
TEST(ReadCgiPageConverter, SeparatorsInsideAFieldStayInIt)
{
    // The name holds the thread file's separator, and the body holds both the separator and a raw
    // line feed.
    const QString dat = ReadCgiPageConverter::toDat(QString::fromUtf8(
        "<dt>1 ：<b>a<>b</b>：2026/03/10 12:00<dd> x<>y \n z <br><br>"));
    // Each "<>" inside a field becomes &lt;&gt;. The raw line feed is dropped, leaving the two
    // spaces around it. The bold tags around the name go, and mail and title stay empty. The
    // closing <br><br> ends the body without entering it.
    EXPECT_EQ(dat, QString::fromUtf8("a&lt;&gt;b<><>2026/03/10 12:00<> x&lt;&gt;y  z <>\n"));
}

} // namespace
