/*
 * Google Test suite for ThreadList, run against a temporary working folder, a FakeHttp that serves
 * pages by URL and a BookmarkList. The subject text parser is checked alone. Every other test sets
 * up fake pages, redirects, saved files and bookmarks, calls ThreadList::initialize through init
 * or initOnline, and then checks the getters and the files on disk. The board path
 * "category\board" maps to the folder category/board under the working folder, which holds
 * thread.list, thread.idx and the key.log files. Saved files are written and compared in Cp932.
 */
#include "FileSizeLimit.h"

#include "base/Cp932.h"
#include "board/BookmarkList.h"
#include "board/ThreadList.h"
#include "support/FakePorts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString BoardUrl = QStringLiteral("http://bbs.example/cook/");
const QString SubjectUrl = QStringLiteral("http://bbs.example/cook/subject.txt");
// Backslash-separated category and board. board() expects these to become the nested folders
// 料理/料理板.
const QString BoardPath = QStringLiteral("料理\\料理板");

class ThreadListTest : public ::testing::Test
{
protected:
    // Runs after every member is built. Each ASSERT ends the test at once if the temporary folder
    // or the working folder is missing. The bookmark list is initialized only after its folder
    // exists.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_work));
        m_bookmarks.initialize();
    }

    QString path(const QString &relative) const { return m_work + QLatin1Char('/') + relative; }
    QString board(const QString &name) const { return path(QStringLiteral("料理/料理板/") + name); }

    // Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves only this helper,
    // not the test. The text is encoded in Cp932 so that it matches the bytes the list itself
    // stores.
    void write(const QString &file, const QString &text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Cp932::encode(text));
    }
    // Gives an empty array both for a missing file and for an empty one. Tests that care about
    // existence check it separately.
    QByteArray read(const QString &file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // The content does not matter here; the file only has to exist as key.log in the board folder.
    void touchLog(const QString &key) { write(board(key + QStringLiteral(".log")), QStringLiteral("x<>\r\n")); }

    // With offline true, no download is expected: OfflineListShowsOnlyThreadsWithALog checks that
    // nothing was requested.
    bool init(bool offline, const QString &boardPath = BoardPath, const QString &url = BoardUrl)
    {
        return m_list.initialize(m_http, url, boardPath, m_bookmarks, offline);
    }
    // Serves the subject only at SubjectUrl, so this helper suits the default board URL alone.
    bool initOnline(const QString &subject)
    {
        m_http.pages[SubjectUrl] = subject;
        return init(false);
    }

    QTemporaryDir m_dir;
    // Members are built in declaration order. m_work reads m_dir, and m_bookmarks and m_list are
    // given m_work, so this order must stay.
    QString m_work = m_dir.filePath(QStringLiteral("work"));
    FakeHttp m_http;
    BookmarkList m_bookmarks { m_work };
    ThreadList m_list { m_work };
};

// For each line of subject text, checks whether it yields exactly one entry and, if so, its key,
// title and count.
TEST(ThreadListParse, SubjectLines)
{
    struct Row {
        const char *line;
        const char *key; // nullptr: the line is not a thread
        const char *title;
        int count;
    };
    // The rows expect the following rules. The count is 1 to 4 digits in (), （）, <> or a mixed
    // pair, and it must end the line. ASCII spaces around the title are trimmed, full-width ones
    // are not. A comma becomes "、". The ".cgi," separator is the second accepted format. For
    // example, "Title, part 2 (345)" gives key 1234567890, title "Title、 part 2" and count 345,
    // while "(12345)" gives nothing.
    const Row rows[] = {
        { "1234567890.dat<>Title, part 2 (345)", "1234567890", "Title、 part 2", 345 },
        { "1234567890.cgi,関東の話題(12)", "1234567890", "関東の話題", 12 },
        { "1111111111.dat<>全角括弧 （7）", "1111111111", "全角括弧", 7 },
        { "1111111111.dat<>山括弧 <9999>", "1111111111", "山括弧", 9999 },
        { "1111111111.dat<>混ざった括弧 (5）", "1111111111", "混ざった括弧", 5 },
        { "1111111111.dat<>  前後の空白  (1)", "1111111111", "前後の空白", 1 },
        { "1111111111.dat<>　全角空白は残る　(1)", "1111111111", "　全角空白は残る　", 1 },
        { "1111111111.dat<> (3)", "1111111111", "", 3 },
        { "1111111111.dat<>五桁 (12345)", nullptr, nullptr, 0 },
        { "1111111111.dat<>数なし ()", nullptr, nullptr, 0 },
        { "1111111111.DAT<>大文字 (3)", nullptr, nullptr, 0 },
        { "1111111111.dat;区切り違い (3)", nullptr, nullptr, 0 },
        { "1111111111.dat<>括弧の後に文字 (3) ", nullptr, nullptr, 0 },
        { "1111111111.dat<>行末のCR (3)\r", nullptr, nullptr, 0 },
        // Keys that are not digits are listed too (they never name a log); an empty one names no thread.
        { "../1.dat<>上へ (3)", "../1", "上へ", 3 },
        { "12\\34.dat<>区切り入り (3)", "12\\34", "区切り入り", 3 },
        { "abc_1.dat<>文字 (3)", "abc_1", "文字", 3 },
        { ".dat<>空のキー (3)", nullptr, nullptr, 0 },
        { "123.dat<>a.dat<>b (3)", "123.dat<>a", "b", 3 }, // the key takes up to the last ".dat<>"
        // Character references in titles are decoded; a decoded comma is kept as "、".
        { "1.dat<>記号&lt;テスト&gt; &amp;amp; &#169;&#x263A;&#44;&lT; (3)", "1", "記号<テスト> &amp; ©☺、&lT;", 3 },
        { "1.dat<>&#32;空白&nbsp;&#32; (3)", "1", "空白\u00A0", 3 },
    };
    for (const Row &row : rows) {
        const QString line = QString::fromUtf8(row.line);
        SCOPED_TRACE(line.toStdString());
        // Appends a line feed because only lines ended by one are parsed (see the next test).
        const QList<ThreadEntry> threads = ThreadList::parseSubjectText(line + QLatin1Char('\n'));
        if (!row.key) {
            EXPECT_TRUE(threads.isEmpty());
            continue;
        }
        ASSERT_EQ(threads.size(), 1);
        EXPECT_EQ(threads[0].key, QString::fromUtf8(row.key));
        EXPECT_EQ(threads[0].title, QString::fromUtf8(row.title));
        EXPECT_EQ(threads[0].count, row.count);
    }
}

TEST(ThreadListParse, OnlyLinesEndedByALineFeedCount)
{
    // The input has a noise line, an empty line and a final line without a line feed. Only the
    // first and the fourth line become entries.
    const QString text = QStringLiteral("1000000001.dat<>一 (1)\n雑音\n\n1000000002.dat<>二 (2)\n1000000003.dat<>三 (3)");
    const QList<ThreadEntry> threads = ThreadList::parseSubjectText(text);
    ASSERT_EQ(threads.size(), 2);
    EXPECT_EQ(threads[0], (ThreadEntry { QStringLiteral("1000000001"), QStringLiteral("一"), 1 }));
    EXPECT_EQ(threads[1], (ThreadEntry { QStringLiteral("1000000002"), QStringLiteral("二"), 2 }));
}

TEST_F(ThreadListTest, OnlineListIsDownloadedAndSaved)
{
    // The comma in the title must turn into "、" because the saved list uses commas as field
    // separators.
    ASSERT_TRUE(initOnline(QStringLiteral("1000000001.dat<>一, 二 (10)\n1000000002.dat<>三 (1)\n")));
    EXPECT_EQ(m_http.requested, QStringList { SubjectUrl });
    ASSERT_EQ(m_list.getThreadNum(), 2);
    EXPECT_EQ(m_list.getThreadName(1), QStringLiteral("一、 二"));
    EXPECT_EQ(m_list.getThreadNo(2), QStringLiteral("1000000002"));
    EXPECT_EQ(m_list.getMessageNum(1), 10);
    // The thread address is the board's host, then /test/read.cgi/, then the board folder of the
    // URL, then the key.
    EXPECT_EQ(m_list.threadUrl(1), QStringLiteral("http://bbs.example/test/read.cgi/cook/1000000001"));
    EXPECT_FALSE(m_list.isMachi());
    // Each saved line is key,title,count ended by CRLF, in server order.
    EXPECT_EQ(read(board(QStringLiteral("thread.list"))),
              Cp932::encode(QStringLiteral("1000000001,一、 二,10\r\n1000000002,三,1\r\n")));
    EXPECT_EQ(read(board(QStringLiteral("thread.idx"))), QByteArray()); // created empty
    EXPECT_TRUE(QFileInfo::exists(board(QStringLiteral("thread.idx"))));
    EXPECT_TRUE(m_list.listStored());
}

// A board folder that is a link out of the working folder, or a category folder that is one:
// the list is shown, nothing is made or written where the link leads.
TEST_F(ThreadListTest, BoardFolderLinkedOutsideGetsNoFiles)
{
    QTemporaryDir outside;
    // Runs twice, once with the board folder as a link out and once with the category folder as a
    // link out.
    for (const bool categoryLinked : { false, true }) {
        SCOPED_TRACE(categoryLinked ? "category folder linked" : "board folder linked");
        // Starts each round without the category folder, which clears what the previous round
        // made.
        QDir(path(QStringLiteral("料理"))).removeRecursively();
        if (categoryLinked) {
            ASSERT_TRUE(QFile::link(outside.path(), path(QStringLiteral("料理"))));
        } else {
            ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("料理"))));
            ASSERT_TRUE(QFile::link(outside.path(), path(QStringLiteral("料理/料理板"))));
        }
        EXPECT_TRUE(initOnline(QStringLiteral("1000000001.dat<>一 (1)\n1000000002.dat<>二 (2)\n")));
        EXPECT_EQ(m_list.getThreadNum(), 2);
        EXPECT_FALSE(m_list.listStored());
        // The link target must stay fully empty, hidden and system entries included.
        EXPECT_TRUE(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        // Removes the link in the category round. In the other round 料理 is a real folder, so the
        // next round's removeRecursively clears it.
        QFile::remove(path(QStringLiteral("料理")));
    }
}

TEST_F(ThreadListTest, MachiBoardsUseTheirReadAddress)
{
    m_http.pages[QStringLiteral("http://machi.example/kanto/subject.txt")]
        = QStringLiteral("1000000001.cgi,一(3)\n1000000002.cgi,二(4)\n");
    // The full-width "ＢＢＳ" in the category marks this kind of board. Its subject lines use the
    // "key.cgi,title(n)" form.
    ASSERT_TRUE(init(false, QStringLiteral("まちＢＢＳ\\関東"), QStringLiteral("http://machi.example/kanto/")));
    EXPECT_TRUE(m_list.isMachi());
    EXPECT_EQ(m_list.threadUrl(2), QStringLiteral("http://machi.example/bbs/read.pl?BBS=kanto&KEY=1000000002"));
    // The mark is compared exactly: a half-width spelling is a 2ch board.
    m_http.pages[QStringLiteral("http://machi.example/kanto/subject.txt")]
        = QStringLiteral("1000000001.dat<>一 (3)\n1000000002.dat<>二 (4)\n");
    // With the half-width spelling, the same host gets the /test/read.cgi/ form of thread address.
    ASSERT_TRUE(init(false, QStringLiteral("まちBBS\\関東"), QStringLiteral("http://machi.example/kanto/")));
    EXPECT_EQ(m_list.threadUrl(1), QStringLiteral("http://machi.example/test/read.cgi/kanto/1000000001"));
}

// The list and the threads are fetched with the board's own scheme and host; an old domain of
// 5ch is today's.
TEST_F(ThreadListTest, AddressesKeepTheBoardsSchemeAndHost)
{
    // Each row gives the board URL, the board path, the subject URL expected to be fetched and the
    // expected address of thread 1.
    const struct {
        const char *board;
        const char *path;
        const char *subject;
        const char *thread;
    } rows[] = {
        { "https://egg.example.5ch.io/softex/", "ソフト\\ソフト板", "https://egg.example.5ch.io/softex/subject.txt",
            "https://egg.example.5ch.io/test/read.cgi/softex/1000000001" },
        { "https://127.0.0.1:8443/cook/", "料理\\料理板", "https://127.0.0.1:8443/cook/subject.txt",
            "https://127.0.0.1:8443/test/read.cgi/cook/1000000001" },
        { "http://mao.2ch.net/soft/", "ソフト\\古い板", "https://mao.5ch.io/soft/subject.txt",
            "https://mao.5ch.io/test/read.cgi/soft/1000000001" },
        { "https://mercury.bbspink.com/pinkex/", "BBSPINK\\桃", "https://mercury.bbspink.com/pinkex/subject.txt",
            "https://mercury.bbspink.com/test/read.cgi/pinkex/1000000001" },
        { "https://area.machi.to/kanto/", "まちＢＢＳ\\関東", "https://area.machi.to/kanto/subject.txt",
            "https://area.machi.to/bbs/read.cgi/kanto/1000000001" },
        { "http://old.example/kanto/", "まちＢＢＳ\\関東", "http://old.example/kanto/subject.txt",
            "http://old.example/bbs/read.pl?BBS=kanto&KEY=1000000001" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.board);
        // Cleared each round so that the check below sees only this round's request.
        m_http.requested.clear();
        m_http.pages[QString::fromUtf8(row.subject)] = QStringLiteral("1000000001.dat<>一 (3)\n1000000002.dat<>二 (4)\n");
        ASSERT_TRUE(init(false, QString::fromUtf8(row.path), QString::fromUtf8(row.board)));
        EXPECT_EQ(m_http.requested, QStringList { QString::fromUtf8(row.subject) });
        EXPECT_EQ(m_list.threadUrl(1), QString::fromUtf8(row.thread));
        EXPECT_EQ(m_list.movedBoardUrl(), QString());
    }
}

// A list that came from another host tells of a moved board; a redirect on the same host, or to
// anything but the list, does not.
TEST_F(ThreadListTest, ListFromAnotherHostTellsTheBoardMoved)
{
    const QString list = QStringLiteral("1000000001.dat<>一 (3)\n1000000002.dat<>二 (4)\n");
    // Each row gives where the list request ended up after redirects, the move that should be
    // reported, and the thread address that follows from it.
    const struct {
        const char *ended;
        const char *moved; // "" for no move
        const char *thread;
    } rows[] = {
        { "https://new.example/cook/subject.txt", "https://new.example/cook/",
            "https://new.example/test/read.cgi/cook/1000000001" },
        { "https://bbs.example/cook/subject.txt", "https://bbs.example/cook/",
            "https://bbs.example/test/read.cgi/cook/1000000001" },
        { "http://BBS.example/cook/subject.txt", "", "http://bbs.example/test/read.cgi/cook/1000000001" },
        { "http://bbs.example/cook/subject.txt?r=1", "", "http://bbs.example/test/read.cgi/cook/1000000001" },
        { "http://login.example/portal.html", "", "http://bbs.example/test/read.cgi/cook/1000000001" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.ended);
        m_http.pages[SubjectUrl] = list;
        // FakeHttp reports this as the final address of the list request. It persists between
        // rounds, so each row overwrites it.
        m_http.locations[SubjectUrl] = QString::fromUtf8(row.ended);
        ASSERT_TRUE(init(false));
        EXPECT_EQ(m_list.movedBoardUrl(), QString::fromUtf8(row.moved));
        EXPECT_EQ(m_list.threadUrl(1), QString::fromUtf8(row.thread));
    }
    // A failed list moves nothing.
    m_http.pages[SubjectUrl] = QStringLiteral("<html>not a list</html>\n");
    m_http.locations[SubjectUrl] = QStringLiteral("https://new.example/cook/subject.txt");
    EXPECT_FALSE(init(false));
    EXPECT_EQ(m_list.movedBoardUrl(), QString());
}

TEST_F(ThreadListTest, FailedDownloadsLeaveTheSavedListAlone)
{
    const QString saved = QStringLiteral("1000000009,保存済み,5\r\n1000000008,保存済み二,6\r\n");
    write(board(QStringLiteral("thread.list")), saved);
    // Gives a saved entry a log, so that any fallback to the saved list would show up in the
    // thread count.
    touchLog(QStringLiteral("1000000009"));
    const struct {
        const char *name;
        const char *subject;
    } rows[] = {
        { "download failed", "" },
        { "no thread lines", "<html>error</html>\n" },
        { "second line without line feed", "1000000001.dat<>一 (1)\n1000000002.dat<>二 (2)" },
        { "third line without line feed",
            "1000000001.dat<>一 (1)\n1000000002.dat<>二 (2)\n1000000003.dat<>三 (3)" },
        { "a line without line feed", "1000000002.dat<>二 (2)" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // An empty row stands for a failed request. The results entry has to be removed for the
        // other rows, since the map keeps it between rounds.
        if (*row.subject == '\0')
            m_http.results[SubjectUrl] = DownloadResult::Status::Failed;
        else
            m_http.results.remove(SubjectUrl);
        EXPECT_FALSE(initOnline(QString::fromUtf8(row.subject)));
        EXPECT_EQ(read(board(QStringLiteral("thread.list"))), Cp932::encode(saved));
        EXPECT_LE(m_list.getThreadNum(), 2); // no fallback to the saved list while online
    }
}

// A new board has one thread or none: one thread line is a list, and an empty answer of a
// server that did answer is a list without threads (a failed request is not).
TEST_F(ThreadListTest, OneThreadOrAnEmptyAnswerIsAList)
{
    write(board(QStringLiteral("thread.list")), QStringLiteral("1000000009,保存済み,5\r\n"));
    ASSERT_TRUE(initOnline(QStringLiteral("1000000001.dat<>一 (1)\n")));
    EXPECT_EQ(m_list.getThreadNum(), 1);
    EXPECT_EQ(read(board(QStringLiteral("thread.list"))), Cp932::encode(QStringLiteral("1000000001,一,1\r\n")));

    // A null string and a lone line feed both count as an answer with no threads. initialize
    // succeeds and shows zero threads.
    for (const QString &empty : { QString(), QStringLiteral("\n") }) {
        ASSERT_TRUE(initOnline(empty));
        EXPECT_EQ(m_list.getThreadNum(), 0);
        // The saved list stays for the logs it names.
        EXPECT_EQ(read(board(QStringLiteral("thread.list"))), Cp932::encode(QStringLiteral("1000000001,一,1\r\n")));
    }
    // A bookmarked thread that fell off still shows, with its log.
    touchLog(QStringLiteral("1000000001"));
    // The bookmark is added only after the log exists, so the thread qualifies to be appended.
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("一"), QStringLiteral("1000000001"));
    ASSERT_TRUE(initOnline(QString()));
    // The first menu item is always empty. An appended thread shows "---" as its total and the
    // "(DAT落ち)" mark.
    EXPECT_EQ(m_list.getThreadNames(), QStringList({ QString(), QStringLiteral("000/--- 一(DAT落ち)") }));
}

// A key that is not digits only is listed and opened by its address, but names no file.
TEST_F(ThreadListTest, KeysThatAreNotDigitsAreListedWithoutFiles)
{
    ASSERT_TRUE(initOnline(QStringLiteral("1000000001.dat<>一 (1)\nabc.dat<>文字のキー (2)\n../x.dat<>上へ (3)\n")));
    ASSERT_EQ(m_list.getThreadNum(), 3);
    EXPECT_EQ(m_list.getThreadNo(2), QStringLiteral("abc"));
    // The key is pasted into the address as it is, with no normalization of "../".
    EXPECT_EQ(m_list.threadUrl(3), QStringLiteral("http://bbs.example/test/read.cgi/cook/../x"));
    // "000/002": no read count is found for a key that names no file.
    EXPECT_EQ(m_list.getThreadNames().value(2), QStringLiteral("000/002 文字のキー(未読2)"));
    // Offline only threads with a log are listed, so these never are.
    touchLog(QStringLiteral("1000000001"));
    // Offline, only a key with a log is listed, so only 1000000001 remains.
    ASSERT_TRUE(init(true));
    EXPECT_EQ(m_list.getThreadNum(), 1);
}

TEST_F(ThreadListTest, OfflineListShowsOnlyThreadsWithALog)
{
    // The lines cover a normal entry, a thread without a log, two fields, four fields, a "../"
    // key, an empty line and a count of -1.
    write(board(QStringLiteral("thread.list")),
          QStringLiteral("1000000001,ログあり,5\r\n"
                         "1000000002,ログなし,6\r\n"
                         "1000000003,二つの欄\r\n"
                         "1000000004,四つ,の欄,7\r\n"
                         "../100000000,上へ,7\r\n"
                         "\r\n"
                         "1000000005,落ちた,-1\r\n"));
    for (const char *key : { "1000000001", "1000000003", "1000000004", "1000000005" })
        touchLog(QString::fromLatin1(key));
    ASSERT_TRUE(init(true));
    EXPECT_TRUE(m_http.requested.isEmpty());
    // Only 1 and 5 remain. Keys 3 and 4 have logs, but their lines have the wrong number of fields
    // and are skipped; key 2 has no log.
    ASSERT_EQ(m_list.getThreadNum(), 2);
    EXPECT_EQ(m_list.getThreadNo(1), QStringLiteral("1000000001"));
    EXPECT_EQ(m_list.getThreadNo(2), QStringLiteral("1000000005"));
    EXPECT_EQ(m_list.getMessageNum(2), -1);

    // Online, every thread of subject.txt is listed, log or not.
    ASSERT_TRUE(initOnline(QStringLiteral("1000000001.dat<>ログあり (5)\n1000000002.dat<>ログなし (6)\n")));
    EXPECT_EQ(m_list.getThreadNum(), 2);
}

TEST_F(ThreadListTest, UnreadableCountMakesTheSavedListUnreadable)
{
    touchLog(QStringLiteral("1000000001"));
    touchLog(QStringLiteral("1000000002"));
    // Each bad count makes the whole saved list fail offline. 40000 is rejected while 32767 is
    // accepted, so counts above 32767 do not parse.
    for (const char *count : { "abc", "99999999999", "", "1.5", "40000" }) {
        SCOPED_TRACE(count);
        write(board(QStringLiteral("thread.list")),
              QStringLiteral("1000000001,一,5\r\n1000000002,二,") + QString::fromLatin1(count) + QStringLiteral("\r\n"));
        EXPECT_FALSE(init(true));
    }
    // Shows that the upper bound 32767 and the count -1 of a fallen thread both load.
    write(board(QStringLiteral("thread.list")), QStringLiteral("1000000001,一,32767\r\n1000000002,二,-1\r\n"));
    ASSERT_TRUE(init(true));
    EXPECT_EQ(m_list.getMessageNum(1), 32767);
    EXPECT_EQ(m_list.getMessageNum(2), -1);
}

TEST_F(ThreadListTest, NeverOpenedBoardOfflineGetsItsFoldersAndAnEmptyIndex)
{
    // initialize returns false because there is no saved list, yet it creates the category and
    // board folders and an empty thread.idx.
    EXPECT_FALSE(init(true));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("料理"))).isDir());
    EXPECT_TRUE(QFileInfo(board(QString())).isDir());
    EXPECT_TRUE(QFileInfo(board(QStringLiteral("thread.idx"))).isFile());
    EXPECT_EQ(read(board(QStringLiteral("thread.idx"))), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(board(QStringLiteral("thread.list"))));
    EXPECT_EQ(m_list.getThreadNum(), 0);
}

TEST_F(ThreadListTest, BookmarkedThreadsThatFellOffAreAppended)
{
    // Logs for 2000000001 and 2000000003 in this board, and for 2000000004 in another category.
    touchLog(QStringLiteral("2000000001"));
    touchLog(QStringLiteral("2000000003"));
    write(path(QStringLiteral("他/料理板/2000000004.log")), QStringLiteral("x\r\n"));
    // Of these bookmarks, only "落ちた" qualifies. "ログなし" has no log, "まだある" is still listed, the
    // next two belong to another board or category, and the "../" key names no log.
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("落ちた"), QStringLiteral("2000000001"));
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("ログなし"), QStringLiteral("2000000002"));
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("まだある"), QStringLiteral("1000000001"));
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理ｲﾀ"), QStringLiteral("別の板"), QStringLiteral("2000000003"));
    m_bookmarks.add(QStringLiteral("他"), QStringLiteral("料理板"), QStringLiteral("別の分類"), QStringLiteral("2000000004"));
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("上へ"), QStringLiteral("../料理板/2000000001"));

    ASSERT_TRUE(initOnline(QStringLiteral("1000000001.dat<>まだある (5)\n1000000002.dat<>二 (6)\n")));
    ASSERT_EQ(m_list.getThreadNum(), 3);
    EXPECT_EQ(m_list.getThreadNo(3), QStringLiteral("2000000001"));
    EXPECT_EQ(m_list.getThreadName(3), QStringLiteral("落ちた"));
    // An appended thread gets the count -1 and is found by exist like a listed one.
    EXPECT_EQ(m_list.getMessageNum(3), -1);
    EXPECT_TRUE(m_list.exist(QStringLiteral("2000000001")));
    // The saved list holds only what the server listed.
    EXPECT_EQ(read(board(QStringLiteral("thread.list"))),
              Cp932::encode(QStringLiteral("1000000001,まだある,5\r\n1000000002,二,6\r\n")));

    // Written after initialize; the menu reads thread.idx anew on each call, as 007 shows.
    write(board(QStringLiteral("thread.idx")), QStringLiteral("2000000001,7\r\n"));
    EXPECT_EQ(m_list.getThreadNames().value(3), QStringLiteral("007/--- 落ちた(DAT落ち)"));

    // Offline the bookmark is added the same way.
    touchLog(QStringLiteral("1000000001"));
    // Offline, 1000000001 has a log and 1000000002 does not, so the list is 1000000001 plus the
    // bookmark.
    ASSERT_TRUE(init(true));
    ASSERT_EQ(m_list.getThreadNum(), 2);
    EXPECT_EQ(m_list.getThreadNo(2), QStringLiteral("2000000001"));
}

TEST_F(ThreadListTest, MenuTexts)
{
    ASSERT_TRUE(initOnline(QStringLiteral("1000000001.dat<>途中 (12)\n"
                                          "1000000002.dat<>読了 (12)\n"
                                          "1000000003.dat<>長い (1500)\n"
                                          "1000000004.dat<>未読 (345)\n"
                                          "1000000005.dat<>読みすぎ (12)\n"
                                          "1000000006.dat<>重複 (20)\n"
                                          "1000000007.dat<>数でない (20)\n"
                                          "1000000008.dat<>大きすぎ (20)\n"
                                          "1000000009.dat<>負 (20)\n"
                                          "1000000010.dat<>空 (0)\n")));
    // Index lines: key,read. They include an empty line, a line with an extra field, a duplicated
    // key and counts that are not numbers, too large or negative.
    write(board(QStringLiteral("thread.idx")),
          QStringLiteral("1000000001,7\r\n"
                         "1000000002,12\r\n"
                         "1000000003,1234\r\n"
                         "\r\n"
                         "1000000004,3,余分\r\n"
                         "1000000005,15\r\n"
                         "1000000006,4\r\n"
                         "1000000006,19\r\n"
                         "1000000007,abc\r\n"
                         "1000000008,99999999999\r\n"
                         "1000000009,-5\r\n"));
    // Numbers are padded to three digits, with wider ones left as they are. The unread count is
    // total minus read and is shown only when read is below total, for example 1500 - 1234 = 266.
    // A duplicate key takes its first entry: 20 - 4 = 16. The lines with an extra field or a bad
    // count read as 0.
    const QStringList expected {
        QString(),
        QStringLiteral("007/012 途中(未読5)"),
        QStringLiteral("012/012 読了"),
        QStringLiteral("1234/1500 長い(未読266)"),
        QStringLiteral("000/345 未読(未読345)"),
        QStringLiteral("015/012 読みすぎ"),
        QStringLiteral("004/020 重複(未読16)"),
        QStringLiteral("000/020 数でない(未読20)"),
        QStringLiteral("000/020 大きすぎ(未読20)"),
        QStringLiteral("000/020 負(未読20)"),
        QStringLiteral("000/000 空"),
    };
    const QStringList items = m_list.getThreadNames();
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i], expected[i]) << i;
    // Returns 4, the first of the two 1000000006 entries.
    EXPECT_EQ(m_list.getCurrentNum(6), 4);
    EXPECT_EQ(m_list.readIndex().size(), 9);

    // Reading a thread rewrites thread.idx; the next menu shows it.
    write(board(QStringLiteral("thread.idx")), QStringLiteral("1000000001,12\r\n"));
    EXPECT_EQ(m_list.getThreadNames().value(1), QStringLiteral("012/012 途中"));
    EXPECT_EQ(m_list.getCurrentNum(1), 12);
}

TEST_F(ThreadListTest, OutOfRangeIndexesGiveEmptyAnswers)
{
    ASSERT_TRUE(initOnline(QStringLiteral("1000000001.dat<>一 (1)\n1000000002.dat<>二 (2)\n")));
    // Indexes are 1-based, so 0 is out of range, as are -1 and any index past the two threads.
    for (int idx : { -1, 0, 3, 1000 }) {
        SCOPED_TRACE(idx);
        EXPECT_TRUE(m_list.getThreadName(idx).isEmpty());
        EXPECT_TRUE(m_list.getThreadNo(idx).isEmpty());
        EXPECT_TRUE(m_list.threadUrl(idx).isEmpty());
        EXPECT_EQ(m_list.getMessageNum(idx), 0);
        EXPECT_EQ(m_list.getCurrentNum(idx), 0);
    }
    // exist compares keys exactly: a shorter prefix, a leading space or an empty key does not
    // match.
    EXPECT_TRUE(m_list.exist(QStringLiteral("1000000002")));
    EXPECT_FALSE(m_list.exist(QStringLiteral("100000000")));
    EXPECT_FALSE(m_list.exist(QStringLiteral(" 1000000002")));
    EXPECT_FALSE(m_list.exist(QString()));
}

TEST_F(ThreadListTest, UnsafeBoardPathsGetNoFolderAndNoFiles)
{
    // A log planted where an unsafe path would lead must never be read or listed.
    write(path(QStringLiteral("thread.list")), QStringLiteral("1000000001,外,1\r\n1000000002,外,2\r\n"));
    // Lists placed in the working folder and in the temporary root, where a path that climbs with
    // ".." could land.
    write(m_dir.filePath(QStringLiteral("thread.list")), QStringLiteral("1000000001,外,1\r\n1000000002,外,2\r\n"));
    const QString subject = QStringLiteral("1000000001.dat<>一 (1)\n1000000002.dat<>二 (2)\n");
    // The paths have "..", "." or empty parts, only one part or three parts, a forward slash, a
    // doubled backslash or a control character.
    const char *paths[] = { "..\\板", "料理\\..", "..\\..", ".\\板", "料理", "", "料理\\板\\余分", "a/b\\c",
                            "料理\\\\板", "\\板", "料理\\板\x01" };
    for (const char *unsafe : paths) {
        const QString boardPath = QString::fromUtf8(unsafe);
        SCOPED_TRACE(boardPath.toStdString());
        m_http.pages[SubjectUrl] = subject;
        EXPECT_FALSE(init(true, boardPath));
        EXPECT_EQ(m_list.getThreadNum(), 0);
        // The downloaded list can still be shown; it is simply not stored.
        EXPECT_TRUE(init(false, boardPath));
        EXPECT_EQ(m_list.getThreadNum(), 2);
        // Three menu items: the leading empty item plus the two threads.
        EXPECT_EQ(m_list.getThreadNames().size(), 3);
    }
    // Walks the whole temporary folder afterwards. Only the planted lists, the working folder and
    // bookmark.list may exist, so none of these paths created a folder or a file.
    QStringList made;
    for (QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        made << QDir(m_dir.path()).relativeFilePath(it.next());
    made.sort();
    EXPECT_EQ(made, (QStringList { QStringLiteral("thread.list"), QStringLiteral("work"),
                                   QStringLiteral("work/bookmark.list"), QStringLiteral("work/thread.list") }));
}

TEST_F(ThreadListTest, FailedRewriteOfTheListKeepsTheOldOne)
{
    // Method: a file-size limit makes the write of the new list fail as a full disk would.
    const QString old = QStringLiteral("1000000009,古い,5\r\n1000000008,古い二,6\r\n");
    write(board(QStringLiteral("thread.list")), old);
    write(board(QStringLiteral("thread.idx")), QString());
    QString subject;
    // Each line is far longer than 64 bytes. The keys run from 1000000010 to 1000000059, since i +
    // 10 is appended to "10000000".
    for (int i = 0; i < 50; ++i)
        subject += QStringLiteral("10000000%1.dat<>新しいスレッドの長い題名 (1)\n").arg(i + 10);
    {
        // The limit holds only inside this block, so the reads below are not affected by it.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        EXPECT_TRUE(initOnline(subject)); // the list is shown even though it could not be stored
    }
    EXPECT_EQ(m_list.getThreadNum(), 50);
    EXPECT_FALSE(m_list.listStored()); // the old list on disk must not decide any pruning
    EXPECT_EQ(read(board(QStringLiteral("thread.list"))), Cp932::encode(old));
    // After the failed write, no leftover file, hidden ones included, remains beside the old list
    // and the index.
    EXPECT_EQ(QDir(board(QString())).entryList(QDir::Files | QDir::Hidden),
              (QStringList { QStringLiteral("thread.idx"), QStringLiteral("thread.list") }));
}

} // namespace
