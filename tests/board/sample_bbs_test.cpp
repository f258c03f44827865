// The bundled sample service, checked over loopback HTTP: the formats the program reads and the
// failure switches the integration tests rely on.
#include "base/Cp932.h"
#include "support/SampleBbsSuite.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// Every test talks to the server object s_bbs that SampleBbsSuite holds.
class SampleBbsTest : public SampleBbsSuite
{
protected:
    // A successful GET, decoded from code page 932.
    static QString fetchText(const QString &path)
    {
        // A status other than 200 is recorded as a failure, but the body is still decoded and
        // returned, so the test goes on.
        const SampleBbs::Reply reply = s_bbs->get(path);
        EXPECT_EQ(reply.status, 200) << path.toStdString();
        return Cp932::decode(reply.body);
    }

    // Lines of a text whose every line ends with a line feed.
    static QStringList lines(const QString &text)
    {
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
        // Splitting "a\nb\n" gives "a", "b" and an empty last piece, which is then dropped. An
        // empty text gives an empty list. When the text lacks its final line feed, it is the real
        // last line that gets dropped.
        QStringList result = text.split(QLatin1Char('\n'));
        result.removeLast();
        return result;
    }
};

TEST_F(SampleBbsTest, BoardMenuIsShiftJisWithTitleHeadingsAndLinksToThisServer)
{
    const SampleBbs::Reply reply = s_bbs->get(QStringLiteral("/bbsmenu.html"));
    ASSERT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.header("Content-Type").contains("Shift_JIS"));
    EXPECT_TRUE(reply.body.contains("<TITLE>BBS MENU for 2ch</TITLE>"));
    // "料理" as code page 932 bytes, not as UTF-8.
    EXPECT_TRUE(reply.body.contains(QByteArray::fromHex("97bf979d")));
    EXPECT_FALSE(reply.body.contains(QByteArray::fromHex("e69699e79086")));

    const QString page = Cp932::decode(reply.body);
    // A replacement character would mean some bytes failed to decode as code page 932.
    EXPECT_FALSE(page.contains(QChar::ReplacementCharacter));
    for (const char *category : {"おすすめ", "生活", "趣味", "チャット", "ニュース", "運営", "まちＢＢＳ", "他のサイト"}) {
        EXPECT_TRUE(page.contains(QStringLiteral("<BR><BR><B>%1</B><BR>").arg(QString::fromUtf8(category))))
            << category;
    }

    // Captures the host, the board directory, the tag's ending (with or without TARGET=_blank) and
    // the link text.
    static const QRegularExpression link(
        QStringLiteral("<A HREF=(http://[^/ >]+)/([a-z0-9]+)/( TARGET=_blank>|>)([^<]+)</A><br>"));
    QSet<QString> names;
    QSet<QString> forms;
    for (auto it = link.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Every link's host must be this server's own base URL.
        EXPECT_EQ(m.captured(1), s_bbs->baseUrl()) << m.captured(0).toStdString();
        forms.insert(m.captured(3));
        names.insert(m.captured(4));
        // Every board the menu names answers its thread list.
        EXPECT_EQ(s_bbs->get(QStringLiteral("/%1/subject.txt").arg(m.captured(2))).status, 200)
            << m.captured(0).toStdString();
    }
    // Exactly two distinct endings occur: the plain one and the one with TARGET=_blank.
    EXPECT_EQ(forms.size(), 2);
    for (const char *name : {"TOPページ", "電波2ch", "ニュースheadline", "速報headline", "なんでも雑談", "関東"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
}

TEST_F(SampleBbsTest, ThreadListsUseEachServicesLineForm)
{
    struct Row {
        const char *path;
        const char *pattern;
        int threads;
    };
    // Thread keys are ten digits. The 2ch form is "key.dat<>title (count)", with a space before
    // the count.
    const char *dat = "^[0-9]{10}\\.dat<>.+ \\([0-9]{1,4}\\)$";
    // The まちＢＢＳ form is "key.cgi,title(count)", with a comma and no space before the count.
    const char *cgi = "^[0-9]{10}\\.cgi,.+\\([0-9]{1,4}\\)$";
    const Row rows[] = {
        {"/cook/subject.txt", dat, 7},
        {"/books/subject.txt", dat, 15},
        {"/zatsudan/subject.txt", dat, 1000},
        {"/kanto/subject.txt", cgi, 5},
        {"/hokkaido/subject.txt", cgi, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        const QStringList list = lines(fetchText(QString::fromLatin1(row.path)));
        const QRegularExpression form(QString::fromLatin1(row.pattern));
        const auto matching = std::count_if(list.cbegin(), list.cend(),
                                            [&](const QString &line) { return form.match(line).hasMatch(); });
        // The number of lines and the number of matching lines must both equal the expected thread
        // count, so every line matches. For example, /zatsudan/ lists 1000.
        EXPECT_EQ(list.size(), row.threads);
        EXPECT_EQ(matching, row.threads);
    }
}

TEST_F(SampleBbsTest, ThreadFilesHaveFiveFieldsAndTheTitleOnTheFirstLine)
{
    struct Row {
        const char *board;
        const char *key;
        int messages;
    };
    const Row rows[] = {{"cook", "1103000001", 16}, {"books", "1108001200", 17},
                        {"train", "1106000600", 1000}, {"flash", "1112000004", 1}};
    // Accepts a year of two to four digits and an optional one-character weekday in parentheses.
    // The time is hours plus one or two more parts, followed by an optional ID of three to nine
    // characters.
    static const QRegularExpression date(QStringLiteral(
        "^[0-9]{2,4}/[0-9]{2}/[0-9]{2}(\\([^)]\\))? [0-9]{2}(:[0-9]{2}){1,2}( ID:[^ <]{3,9})?$"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        const QString board = QString::fromLatin1(row.board);
        const QString key = QString::fromLatin1(row.key);
        QString title;
        // Stays -1 when the key is not listed, which fails the check below.
        int listed = -1;
        static const QRegularExpression entry(QStringLiteral("^([0-9]+)\\.dat<>(.*) \\(([0-9]+)\\)$"));
        for (const QString &line : lines(fetchText(QStringLiteral("/%1/subject.txt").arg(board)))) {
            const QRegularExpressionMatch m = entry.match(line);
            // Should the key appear twice, the last matching entry wins.
            if (m.hasMatch() && m.captured(1) == key) {
                title = m.captured(2);
                listed = m.captured(3).toInt();
            }
        }
        EXPECT_EQ(listed, row.messages);

        const QStringList file = lines(fetchText(QStringLiteral("/%1/dat/%2.dat").arg(board, key)));
        ASSERT_EQ(file.size(), row.messages);
        for (qsizetype n = 0; n < file.size(); ++n) {
            // Each line must have five fields: name, mail, date, body and title. The title is
            // filled on the first line only and must equal the title in subject.txt.
            const QStringList fields = file[n].split(QStringLiteral("<>"));
            ASSERT_EQ(fields.size(), 5) << "line " << n + 1;
            EXPECT_EQ(fields[4], n == 0 ? title : QString()) << "line " << n + 1;
            // Deleted messages carry あぼーん in place of a date, so the date and body checks skip
            // them.
            if (fields[2] == QStringLiteral("あぼーん"))
                continue;
            EXPECT_TRUE(date.match(fields[2]).hasMatch()) << fields[2].toStdString();
            // Every body starts and ends with a space.
            EXPECT_TRUE(fields[3].startsWith(QLatin1Char(' ')) && fields[3].endsWith(QLatin1Char(' ')));
        }
    }
    // The 1000-message train thread is measured in raw bytes and must fall between 400 KiB and 600
    // KiB.
    const SampleBbs::Reply big = s_bbs->get(QStringLiteral("/train/dat/1106000600.dat"));
    EXPECT_GT(big.body.size(), 400 * 1024);
    EXPECT_LT(big.body.size(), 600 * 1024);
}

// New boards as a real server served them: one thread or none, references where the server
// writes them, typed markup escaped, characters outside Shift_JIS as numeric references.
TEST_F(SampleBbsTest, NewBoardsHaveOneThreadOrNone)
{
    // The title keeps its escapes and numeric references as the server wrote them. The list is
    // compared as text without decoding entities.
    EXPECT_EQ(lines(fetchText(QStringLiteral("/newboard/subject.txt"))),
        QStringList { QStringLiteral("1119000600.dat<>記号&lt;テスト&gt; &amp; &#169;&#9786;の板 (3)") });
    const QStringList dat = lines(fetchText(QStringLiteral("/newboard/dat/1119000600.dat")));
    ASSERT_EQ(dat.size(), 3);
    EXPECT_TRUE(dat[0].startsWith(QStringLiteral("&lt;匿名&gt;&#x263A;&hearts;<>&quot;sage&quot;<>")));
    EXPECT_TRUE(dat[0].contains(QStringLiteral("&#169;と&#9786;と&#128512;")));
    EXPECT_TRUE(dat[1].contains(QStringLiteral("(Tue) ")));
    EXPECT_TRUE(dat[1].contains(QStringLiteral(" &lt;br&gt;と打つと")));
    // A board with no threads answers 200 with no bytes, not an error status.
    const SampleBbs::Reply empty = s_bbs->get(QStringLiteral("/emptyboard/subject.txt"));
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body.isEmpty());
}

TEST_F(SampleBbsTest, FallenThreadsAreUnlistedAndOnlyOneKeepsItsFile)
{
    const QString list = fetchText(QStringLiteral("/cook/subject.txt"));
    // Neither fallen key is listed. Only 1103000090 still serves its file, and 1103000091 answers
    // 404.
    EXPECT_FALSE(list.contains(QStringLiteral("1103000090")));
    EXPECT_FALSE(list.contains(QStringLiteral("1103000091")));
    EXPECT_EQ(s_bbs->get(QStringLiteral("/cook/dat/1103000090.dat")).status, 200);
    EXPECT_EQ(s_bbs->get(QStringLiteral("/cook/dat/1103000091.dat")).status, 404);
}

TEST_F(SampleBbsTest, HeadlineLinksLeadBackToThisServer)
{
    const QStringList file = lines(fetchText(QStringLiteral("/headline/dat/1111000001.dat")));
    ASSERT_GE(file.size(), 2);
    // The second line must carry the read.cgi address that url() builds on this server.
    EXPECT_TRUE(file[1].contains(s_bbs->url(QStringLiteral("/test/read.cgi/weather/1105000600/"))));
    // The loop: each of the two links to the other.
    const QString a = fetchText(QStringLiteral("/flash/dat/1112000002.dat"));
    const QString b = fetchText(QStringLiteral("/flash/dat/1112000003.dat"));
    EXPECT_TRUE(a.contains(s_bbs->url(QStringLiteral("/test/read.cgi/flash/1112000003/"))));
    EXPECT_TRUE(b.contains(s_bbs->url(QStringLiteral("/test/read.cgi/flash/1112000002/"))));
}

TEST_F(SampleBbsTest, MachiPageHasOnePiecePerMessageAndGapsForDeletedOnes)
{
    const QString page = fetchText(QStringLiteral("/bbs/read.pl?BBS=kanto&KEY=1116000001"));
    // Pieces start at <dt>. The text before the first one is page header, so it is removed.
    QStringList pieces = page.split(QStringLiteral("<dt>"));
    pieces.removeFirst();
    QList<int> numbers;
    for (const QString &piece : pieces) {
        // The message number is the text before the first space of each piece.
        numbers.append(piece.section(QLatin1Char(' '), 0, 0).toInt());
        EXPECT_TRUE(piece.contains(QStringLiteral(" 投稿日：")));
        // The body's <dd> must come before the piece's final <br><br>.
        EXPECT_LT(piece.indexOf(QStringLiteral("<dd>")), piece.lastIndexOf(QStringLiteral("<br><br>")));
    }
    // Messages 3 and 4 are absent: deleted messages leave gaps, not pieces.
    EXPECT_EQ(numbers, (QList<int>{1, 2, 5, 6, 7, 8}));
    // A 2ch board is no sister-service board.
    EXPECT_EQ(s_bbs->get(QStringLiteral("/bbs/read.pl?BBS=cook&KEY=1103000001")).status, 404);
}

TEST_F(SampleBbsTest, SwitchesFailOnlyTheRequestsTheyAreSetFor)
{
    // How the reply body is checked: equal to the normal answer, empty, containing the text, or
    // non-empty and lacking the text.
    enum Body { Normal, Empty, Contains, Lacks };
    struct Row {
        const char *mode;
        const char *prefix;
        const char *request;
        int status;
        Body body;
        const char *text = ""; // for Contains and Lacks
    };
    // An empty prefix applies the mode to every request. A board prefix such as "/pet/" limits it
    // to requests under that path, so the /pet/ error leaves /cook/subject.txt byte for byte
    // normal.
    const Row rows[] = {
        {"error", "", "/cook/subject.txt", 500, Contains, "500 Internal Server Error"},
        {"error", "/pet/", "/pet/subject.txt", 500, Contains, "500 Internal Server Error"},
        {"error", "/pet/", "/cook/subject.txt", 200, Normal},
        {"empty", "", "/cook/subject.txt", 200, Empty},
        {"empty", "/cook/", "/cook/dat/1103000001.dat", 200, Empty},
        {"notfound", "", "/cook/subject.txt", 404, Contains, "404 Not Found"},
        {"maintenance", "", "/cook/dat/1103000001.dat", 200, Contains, "メンテナンス中"},
        {"maintenance", "", "/bbs/read.pl?BBS=kanto&KEY=1116000001", 200, Contains, "メンテナンス中"},
        {"maintenance", "", "/cook/subject.txt", 200, Normal},
        {"redirect", "", "/bbs/read.pl?BBS=kanto&KEY=1116000001", 200, Normal},
        {"notitle", "", "/bbsmenu.html", 200, Lacks, "BBS MENU for 2ch"},
        {"notitle", "", "/pet/subject.txt", 200, Normal},
        {"titleonly", "", "/bbsmenu.html", 200, Lacks, "<B>"},
        {"titleonly", "", "/today/bbsmenu.html", 200, Lacks, "<B>"},
        {"notitle", "", "/today/bbsmenu.html", 200, Lacks, "BBS MENU"},
        {"moved", "/cook/subject.txt", "/cook/subject.txt", 200, Normal}, // reached on the other host
        {"normal", "", "/cook/subject.txt", 200, Normal},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.prefix + " " + row.request);
        const QString request = QString::fromLatin1(row.request);
        // Each row starts from normal mode and records the normal answer. Rows therefore do not
        // depend on each other's order, and Normal has a body to compare against.
        ASSERT_TRUE(s_bbs->setMode(QStringLiteral("normal")));
        const QByteArray normal = s_bbs->get(request).body;
        ASSERT_FALSE(normal.isEmpty());

        // setMode returns false for a mode it refuses, as the last check shows, so this assert
        // also proves each row's mode is accepted.
        ASSERT_TRUE(s_bbs->setMode(QString::fromLatin1(row.mode), QString::fromLatin1(row.prefix)));
        const SampleBbs::Reply reply = s_bbs->get(request);
        // The reply must have finished, whatever its status.
        ASSERT_TRUE(reply.finished);
        EXPECT_EQ(reply.status, row.status);
        // Bodies are code page 932 bytes, so the expected text is encoded the same way before
        // searching. Normal and Empty rows do not use it.
        const QByteArray text = Cp932::encode(QString::fromUtf8(row.text));
        switch (row.body) {
        case Normal:
            EXPECT_EQ(reply.body, normal);
            break;
        case Empty:
            EXPECT_TRUE(reply.body.isEmpty());
            break;
        case Contains:
            EXPECT_TRUE(reply.body.contains(text));
            break;
        case Lacks:
            EXPECT_FALSE(reply.body.isEmpty());
            EXPECT_FALSE(reply.body.contains(text));
            break;
        }
    }

    // "short": the promised length is never delivered; what came is the whole normal answer.
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("normal")));
    const QByteArray normal = s_bbs->get(QStringLiteral("/cook/subject.txt")).body;
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("short")));
    const SampleBbs::Reply cut = s_bbs->get(QStringLiteral("/cook/subject.txt"));
    ASSERT_TRUE(cut.finished);
    // The Content-Length header promises more bytes than arrived.
    EXPECT_GT(cut.header("Content-Length").toInt(), cut.body.size());
    EXPECT_NE(cut.error, QNetworkReply::NoError);
    EXPECT_EQ(cut.body, normal);

    // An unknown mode name is refused.
    EXPECT_FALSE(s_bbs->setMode(QStringLiteral("nonsense")));
}

} // namespace
