// Message records: a thread file line as a record, and the header and body texts made of it.
#include "board/ThreadTestSupport.h"

namespace
{

// Each case is one thread-file line split on "<>" into name, mail, date with ID, body and title,
// and each field of the record is checked. The cases show how the date and ID are cut out. A date
// such as "2026/12/16(Wed) 02:20:53.55 ID:cf0Ueddx" keeps "2026/12/16(Wed) 02:20:53" and gives the
// ID "cf0Ueddx". "ID:" and "id:" both count, an ID is cut to nine characters, and a two-character
// ID gives none. An unrecognised date comes back empty.
TEST(DatLineTest, ConvertsTheFieldsOfALine)
{
    // The braces in the cases fill the expected fields in the order name, mail, date, body, id,
    // host, as their values show.
    struct Case {
        const char *what;
        QString line;
        MessageRecord expected;
    };
    // A deleted message has this word in name, mail and date, and its body keeps its anchor tags,
    // while other bodies lose them.
    const QString deleted = QStringLiteral("あぼーん");
    // The host never comes from a thread-file line and the title never reaches the record. Lines
    // of four or six fields, the empty line and empty fields all expect a default record, so every
    // field must come back empty.
    const QList<Case> cases {
        { "full line",
            QStringLiteral(
                "名無しさん<>sage<>2005/03/17(木) 12:34:56 ID:AbCd1234<> body one <br> body two <>Title"),
            { QStringLiteral("名無しさん"), QStringLiteral("sage"), QStringLiteral("2005/03/17(木) 12:34:56"),
                QStringLiteral(" body one <br> body two "), QStringLiteral("AbCd1234"), QString() } },
        { "two-digit year, no weekday, no seconds", QStringLiteral("n<><>05/03/17 12:34 ID:xyz<>b<>"),
            { QStringLiteral("n"), QString(), QStringLiteral("05/03/17 12:34"), QStringLiteral("b"),
                QStringLiteral("xyz"), QString() } },
        { "ID of two characters", QStringLiteral("n<><>2005/03/17 12:34:56 ID:ab<>b<>"),
            { QStringLiteral("n"), QString(), QStringLiteral("2005/03/17 12:34:56"), QStringLiteral("b"),
                QString(), QString() } },
        { "ID cut at nine characters", QStringLiteral("n<><>2005/03/17 12:34:56 ID:abcdefghijk<>b<>"),
            { QStringLiteral("n"), QString(), QStringLiteral("2005/03/17 12:34:56"), QStringLiteral("b"),
                QStringLiteral("abcdefghi"), QString() } },
        { "ID in lower case, ended by a tag", QStringLiteral("n<><>2005/03/17 12:34:56 id:abcd<i>x</i><>b<>"),
            { QStringLiteral("n"), QString(), QStringLiteral("2005/03/17 12:34:56"), QStringLiteral("b"),
                QStringLiteral("abcd"), QString() } },
        { "weekday of any length", QStringLiteral("n<><>2026/12/16(Wed) 02:20:53.55 ID:cf0Ueddx<>b<>"),
            { QStringLiteral("n"), QString(), QStringLiteral("2026/12/16(Wed) 02:20:53"), QStringLiteral("b"),
                QStringLiteral("cf0Ueddx"), QString() } },
        { "unknown date form", QStringLiteral("名<>m<>昨日の夜<>本文<>"),
            { QStringLiteral("名"), QStringLiteral("m"), QString(), QStringLiteral("本文"), QString(),
                QString() } },
        { "deleted message keeps its body as it is",
            QStringLiteral("あぼーん<>あぼーん<>あぼーん<>&gt;&gt;1 <a href=\"x\">y</a><>"),
            { deleted, deleted, deleted, QStringLiteral("&gt;&gt;1 <a href=\"x\">y</a>"), QString(),
                QString() } },
        { "link reduced to its text",
            QStringLiteral(
                "n<><>d<><a href=\"../test/read.cgi/cook/1/5\" target=\"_blank\">&gt;&gt;5</a> です<>"),
            { QStringLiteral("n"), QString(), QString(), QStringLiteral("&gt;&gt;5 です"), QString(), QString() } },
        { "upper-case link, two links",
            QStringLiteral("n<><>d<><A HREF=\"a\" x>one</A> and <a href=\"b\" y>two</a><>"),
            { QStringLiteral("n"), QString(), QString(), QStringLiteral("one and two"), QString(),
                QString() } },
        { "references stay as served, links of the service go",
            QStringLiteral("&lt;n&gt;<>&amp;<>d<>&lt;br&gt;&amp;lt;<br><a href=\"x\" y>&gt;&gt;5</a> "
                           "&lt;a href=&quot;http://x.jp/&quot;&gt;t&lt;/a&gt;<>"),
            { QStringLiteral("&lt;n&gt;"), QStringLiteral("&amp;"), QString(),
                QStringLiteral("&lt;br&gt;&amp;lt;<br>&gt;&gt;5 &lt;a href=&quot;http://x.jp/&quot;&gt;t&lt;/a&gt;"),
                QString(), QString() } },
        { "four fields", QStringLiteral("n<>m<>2005/03/17 12:34:56<>b"), {} },
        { "six fields", QStringLiteral("n<>m<>d<>b<>t<>x"), {} },
        { "empty line", QString(), {} },
        { "empty fields", QStringLiteral("<><><><>"), {} },
    };
    // Fields are compared one by one so that a failure names the field, and the scoped trace names
    // the case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MessageRecord rec = ThreadData::convertDatLine(c.line);
        EXPECT_EQ(rec.name, c.expected.name);
        EXPECT_EQ(rec.mail, c.expected.mail);
        EXPECT_EQ(rec.date, c.expected.date);
        EXPECT_EQ(rec.body, c.expected.body);
        EXPECT_EQ(rec.id, c.expected.id);
        EXPECT_EQ(rec.host, c.expected.host);
    }
}

// Three messages read from a log:
//  1: name, mail, date, ID and host, a body with three "<br>"
//  2: ID but no host, no mail
//  3: a host but no ID
class RecordsTest : public ThreadFixture
{
protected:
    // Log lines are comma-separated as name, mail, date, body, ID, host, so message 2 has an empty
    // mail and host and message 3 an empty ID.
    void SetUp() override
    {
        ThreadFixture::SetUp();
        writeLines(logPath(QStringLiteral("1000000001")),
            { QStringLiteral("名無し,sage,2005/03/17(木) 12:34:56,一<br>二<br>三<br>四,AbCd,host.example"),
                QStringLiteral("太郎,,2005/03/18(金) 01:02:03,本文,Xyz9,"),
                QStringLiteral("花子,age,2005/03/19(土) 10:00,はい,,host.example") });
        // 3 matches the lines written, and true opens from the log without downloading. Asserting
        // stops a test from running against an unopened thread.
        ASSERT_TRUE(openCook(QStringLiteral("1000000001"), 3, true));
    }
};

// Headers read "n 名前:name ：date". " ID:id" is added only when there is an ID, and " [ host ]" only
// when there is both an ID and a host, so message 3 shows no host. Indices outside 1..3 give an
// empty text.
TEST_F(RecordsTest, DisplayedHeaderShowsTheIdAndTheHostOnlyWithAnId)
{
    const QList<QPair<int, QString>> cases {
        { 1, QStringLiteral("1 名前:名無し ：2005/03/17(木) 12:34:56 ID:AbCd [ host.example ]") },
        { 2, QStringLiteral("2 名前:太郎 ：2005/03/18(金) 01:02:03 ID:Xyz9") },
        { 3, QStringLiteral("3 名前:花子 ：2005/03/19(土) 10:00") },
        { 0, QString() },
        { 4, QString() },
        { -2, QString() },
    };
    for (const auto &c : cases) {
        // getOrgHeader takes the index by reference, so a copy is passed, and the next check shows
        // an out-of-range index is left unchanged.
        int idx = c.first;
        EXPECT_EQ(m_thread->getOrgHeader(idx), c.second) << c.first;
        EXPECT_EQ(idx, c.first);
    }
}

// An index of -1 stands for the read position. Before any move the position is 0, so the texts are
// empty and 0 is written back into the index.
TEST_F(RecordsTest, MinusOneMeansTheReadPositionAndIsWrittenBack)
{
    int idx = -1;
    EXPECT_EQ(m_thread->getOrgHeader(idx), QString());
    EXPECT_EQ(idx, 0);
    idx = -1;
    EXPECT_EQ(m_thread->getFindMessage(idx, false), QString());
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(m_thread->getOrgBody(-1), QString());

    // After this move, -1 resolves to message 2 and 2 is written back. getOrgBody and
    // getAllReadMessage take -1 by value and read the same message.
    m_thread->setIndex(2);
    idx = -1;
    EXPECT_EQ(m_thread->getOrgHeader(idx), QStringLiteral("2 名前:太郎 ：2005/03/18(金) 01:02:03 ID:Xyz9"));
    EXPECT_EQ(idx, 2);
    idx = -1;
    EXPECT_EQ(m_thread->getFindMessage(idx, true), QStringLiteral("本文"));
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(m_thread->getOrgBody(-1), QStringLiteral("本文"));
    EXPECT_EQ(m_thread->getAllReadMessage(-1), m_thread->getAllReadMessage(2));
}

// Each "<br>" of the body becomes "\r\n" plus four spaces for display. getOrgMessage joins header
// and body with the same break, and the one-line texts join with single spaces instead.
TEST_F(RecordsTest, BodyLineBreaksForDisplayAndForOneLineTexts)
{
    EXPECT_EQ(m_thread->getOrgBody(1), QStringLiteral("一\r\n    二\r\n    三\r\n    四"));
    EXPECT_EQ(m_thread->getOrgMessage(1),
        QStringLiteral("1 名前:名無し ：2005/03/17(木) 12:34:56 ID:AbCd [ host.example ]\r\n    一\r\n    "
                       "二\r\n    三\r\n    四"));
    // The fixture's settings select no header part, so with no number the find text is the body
    // alone.
    int idx = 1;
    EXPECT_EQ(m_thread->getFindMessage(idx, true), QStringLiteral("一 二 三 四")); // no header part selected
    EXPECT_TRUE(m_thread->getAllReadMessage(1).endsWith(QStringLiteral(" 一 二 三 四")));
    // 0 and 4 lie just outside the three messages, and every text is empty for them.
    for (int out : { 0, 4 }) {
        EXPECT_EQ(m_thread->getOrgBody(out), QString()) << out;
        EXPECT_EQ(m_thread->getOrgMessage(out), QString()) << out;
        EXPECT_EQ(m_thread->getAllReadMessage(out), QString()) << out;
        EXPECT_EQ(m_thread->getReadHeader(out, false, false, true), QString()) << out;
    }
}

// What a poster typed stays text; the references of every field are decoded where it is shown.
TEST_F(ThreadFixture, ShownTextsDecodeReferencesAndOnlyTheServicesMarkupBreaksLines)
{
    // The fake server serves this line at the board's thread-file address, so the first pass
    // downloads it.
    const QString key = QStringLiteral("1000000002");
    // Only the raw "<br>" breaks a line, and "&lt;br&gt;" stays the text "<br>". "&amp;lt;" is
    // decoded once, to "&lt;". "&AMP;" becomes "&" while "&lT;" is kept as it stands.
    m_http.pages[datUrl(QStringLiteral("cook"), key)]
        = QStringLiteral("記号&lt;名&gt;&#169;<>&quot;s&quot;<>2026/12/16(Wed) 02:20:53.55 ID:cf0Ueddx<>"
                         "打った&lt;br&gt;です&amp;lt;<br>&#x263A;&#128512; &hearts;&AMP;&lT;<>題\n");
    // All settings at "0" select every header part, so the read header below shows name, mail,
    // date and ID. It has no host because the line has none.
    m_settings.setAll(QStringLiteral("0"));
    const QString body = QStringLiteral("打った<br>です&lt;\r\n    ☺") + QString::fromUtf8("\xF0\x9F\x98\x80")
        + QStringLiteral(" ♥&&lT;");
    // Fresh from the server, then again from the log it wrote.
    for (const bool offline : { false, true }) {
        // The downloaded pass writes the log that the second pass reads, so both must give the
        // same decoded texts.
        SCOPED_TRACE(offline ? "from the log" : "downloaded");
        ASSERT_TRUE(openCook(key, 1, offline));
        // Reset because getOrgHeader and getFindMessage write the resolved index back.
        int first = 1;
        EXPECT_EQ(m_thread->getOrgHeader(first),
            QStringLiteral("1 名前:記号<名>© ：2026/12/16(Wed) 02:20:53 ID:cf0Ueddx"));
        EXPECT_EQ(m_thread->getOrgBody(1), body);
        EXPECT_EQ(m_thread->getReadHeader(1, false, false, false),
            QStringLiteral("1 名前：記号<名>© メール欄：\"s\" 2026/12/16(Wed) 02:20:53 ID：cf0Ueddx "));
        first = 1;
        // The find text has the fields without labels, each followed by a space, then the body
        // with each line break turned into a single space.
        EXPECT_EQ(m_thread->getFindMessage(first, true),
            QStringLiteral("記号<名>© \"s\" 2026/12/16(Wed) 02:20:53 cf0Ueddx ") + QString(body).replace(
                QStringLiteral("\r\n    "), QStringLiteral(" ")));
    }
}

// A log written before bodies kept their references holds them decoded: it reads as it did.
TEST_F(ThreadFixture, LogLinesWithoutTheMarkReadAsBefore)
{
    // The second line has a seventh field "1", and the first has none. Unmarked, the body shows
    // its references as stored, "a&amp;lt;b". Marked, they are decoded once, to "a&lt;b". In both,
    // the space after "<br>" adds a fifth space to the break.
    const QString key = QStringLiteral("1000000003");
    writeLines(logPath(key),
        { QStringLiteral("&lt;名&gt;,,d,a&amp;lt;b <br> &lt;br&gt;,,"),
            QStringLiteral("&lt;名&gt;,,d,a&amp;lt;b <br> &lt;br&gt;,,,1") });
    ASSERT_TRUE(openCook(key, 2, true));
    EXPECT_EQ(m_thread->getOrgBody(1), QStringLiteral("a&amp;lt;b \r\n     &lt;br&gt;"));
    EXPECT_EQ(m_thread->getOrgBody(2), QStringLiteral("a&lt;b \r\n     <br>"));
    int first = 1;
    // The name of the unmarked line is still decoded in the header.
    EXPECT_EQ(m_thread->getOrgHeader(first), QStringLiteral("1 名前:<名> ：d"));
}

// Settings 4, 5, 6, 8, 9 and 10 select name, mail, date, ID, host and number when they hold "0".
// An empty mail or missing ID adds nothing, and each part ends with a space. all_read takes every
// part whatever the settings and no_number say, and find drops the labels.
TEST_F(RecordsTest, SpokenHeaderTakesThePartsTheSettingsSelect)
{
    struct Case {
        const char *what;
        QList<int> selected; // settings that hold "0"
        int idx;
        bool find;
        bool noNumber;
        bool allRead;
        QString expected;
    };
    // Setting 7 is not among these, and the last case shows 1, 2, 3, 7 and 11 select nothing.
    const QList<int> every { 4, 5, 6, 8, 9, 10 };
    const QList<Case> cases {
        { "nothing selected", {}, 1, false, false, false, QString() },
        { "everything by all_read", {}, 1, false, false, true,
            QStringLiteral("1 名前：名無し メール欄：sage 2005/03/17(木) 12:34:56 ID：AbCd "
                           "リモートホスト：host.example ") },
        { "all_read ignores no_number", {}, 1, false, true, true,
            QStringLiteral("1 名前：名無し メール欄：sage 2005/03/17(木) 12:34:56 ID：AbCd "
                           "リモートホスト：host.example ") },
        { "every setting", every, 1, false, false, false,
            QStringLiteral("1 名前：名無し メール欄：sage 2005/03/17(木) 12:34:56 ID：AbCd "
                           "リモートホスト：host.example ") },
        { "number", { 10 }, 2, false, false, false, QStringLiteral("2 ") },
        { "number left out", { 10 }, 2, false, true, false, QString() },
        { "name", { 4 }, 2, false, false, false, QStringLiteral("名前：太郎 ") },
        { "mail", { 5 }, 1, false, false, false, QStringLiteral("メール欄：sage ") },
        { "empty mail not taken", { 5 }, 2, false, false, false, QString() },
        { "date", { 6 }, 3, false, false, false, QStringLiteral("2005/03/19(土) 10:00 ") },
        { "ID", { 8 }, 2, false, false, false, QStringLiteral("ID：Xyz9 ") },
        { "no ID not taken", { 8 }, 3, false, false, false, QString() },
        { "host", { 9 }, 3, false, false, false, QStringLiteral("リモートホスト：host.example ") },
        { "find leaves out the labels", every, 1, true, false, false,
            QStringLiteral("1 名無し sage 2005/03/17(木) 12:34:56 AbCd host.example ") },
        { "find without number", every, 2, true, true, false,
            QStringLiteral("太郎 2005/03/18(金) 01:02:03 Xyz9 ") },
        { "other settings do not count", { 1, 2, 3, 7, 11 }, 1, false, false, false, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Setting all to "1" first clears what the last case selected, so only this case's list
        // holds "0".
        m_settings.setAll(QStringLiteral("1"));
        for (int setting : c.selected)
            m_settings.values[setting] = QStringLiteral("0");
        EXPECT_EQ(m_thread->getReadHeader(c.idx, c.find, c.noNumber, c.allRead), c.expected);
    }
}

// For both all-"0" and all-"1" settings, no label appears in the find text. The number leads only
// when every setting is "0" and the number is not left out.
TEST_F(RecordsTest, FindTextNeverHoldsLabelsNorTheNumberWhenLeftOut)
{
    const QStringList labels { QStringLiteral("名前："), QStringLiteral("メール欄："), QStringLiteral("ID："),
        QStringLiteral("リモートホスト：") };
    for (const QString &value : { QStringLiteral("0"), QStringLiteral("1") }) {
        m_settings.setAll(value);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            // Reset before each call, since the resolved index is written back.
            int idx = n;
            const QString withNumber = m_thread->getFindMessage(idx, false);
            idx = n;
            const QString withoutNumber = m_thread->getFindMessage(idx, true);
            for (const QString &label : labels) {
                EXPECT_FALSE(withNumber.contains(label));
                EXPECT_FALSE(withoutNumber.contains(label));
            }
            EXPECT_FALSE(withoutNumber.startsWith(QString::number(n) + QLatin1Char(' ')));
            EXPECT_EQ(
                withNumber.startsWith(QString::number(n) + QLatin1Char(' ')), value == QStringLiteral("0"));
        }
    }
    int out = 4;
    EXPECT_EQ(m_thread->getFindMessage(out, false), QString());
}

// Only the number and name are selected. getMessage moves by its step and returns that message:
// from position 0, step 1 gives 1, step 1 gives 2, and step 5 stops at the last, 3.
TEST_F(RecordsTest, GetMessageMovesSavesAndReadsTheNewPosition)
{
    m_settings.values[10] = QStringLiteral("0");
    m_settings.values[4] = QStringLiteral("0");

    EXPECT_EQ(m_thread->getMessage(1), QStringLiteral("1 名前：名無し 一\r\n    二\r\n    三\r\n    四"));
    EXPECT_EQ(m_thread->getMessage(1), QStringLiteral("2 名前：太郎 本文"));
    EXPECT_EQ(m_thread->getMessage(5), QStringLiteral("3 名前：花子 はい"));
    // The index file keeps one "key,position" line, so the final position 3 has been saved.
    EXPECT_EQ(readLines(indexPath()), QStringList { QStringLiteral("1000000001,3") });
    EXPECT_FALSE(m_thread->haveMessage());
}

// Opened expecting no messages; this fixture writes no log for the key. Every text is then empty,
// even for -1 with all_read.
TEST_F(ThreadFixture, RecordTextsOfAnEmptyThreadAreEmpty)
{
    ASSERT_TRUE(openCook(QStringLiteral("1000000001"), 0, true));
    EXPECT_EQ(m_thread->getMessage(1), QString());
    EXPECT_EQ(m_thread->getReadHeader(-1, false, false, true), QString());
    EXPECT_EQ(m_thread->getAllReadMessage(1), QString());
}

} // namespace
