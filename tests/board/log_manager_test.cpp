/*
 * Tests that LogManager::deleteInBoard (pruning) and BoardList::deleteBoardData (full deletion)
 * remove only the files they should from a board's folder. Pruning is guided by the saved
 * thread.list and by bookmarks. The fixture parses a menu with one ordinary board and several
 * whose names ("..", "a/b", "a\b", and a category named "..") would point outside the board
 * folder. Files are written in CP932 under a temporary "work" folder. Most tests compare a sorted
 * snapshot of the whole temporary tree before and after, so any stray deletion or creation fails
 * them. FakeHttp collects requests, which shows that pruning downloads nothing; one test uses
 * HostileHttpServer to send subject.txt answers that are cut short.
 */
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "board/BoardList.h"
#include "board/BookmarkList.h"
#include "board/HttpClient.h"
#include "board/LogManager.h"
#include "board/ThreadList.h"
#include "support/FakePorts.h"
#include "support/HostileHttpServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Category 1 "料理": 料理板, "..", "a/b", "a\b"; category 2 "..": 料理板.
const QString Menu = QStringLiteral(
    "<HTML><HEAD><TITLE>BBS MENU for 2ch</TITLE></HEAD><BODY>\n"
    "<br><b>料理</b><br>\n"
    "<a href=http://bbs.example/cook/>料理板</a><br>\n"
    "<a href=http://bbs.example/up/>..</a><br>\n"
    "<a href=http://bbs.example/slash/>a/b</a><br>\n"
    "<a href=http://bbs.example/back/>a\\b</a><br>\n"
    "<br><b>..</b><br>\n"
    "<a href=http://bbs.example/out/>料理板</a><br>\n"
    "</BODY></HTML>\n");

class LogManagerTest : public ::testing::Test
{
protected:
    // The menu asserts pin the indices the tests rely on. (1,1) is the ordinary board 料理板. (1,2)
    // to (1,4) are "..", "a/b" and "a\b". (2,1) is 料理板 inside the category "..".
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(m_boards.parseBoardMenu(Menu));
        ASSERT_EQ(m_boards.getBoardNum(1), 4);
        ASSERT_EQ(m_boards.getBoardName(2, 1), QStringLiteral("料理板"));
        m_bookmarks.initialize();
    }

    // board(name) is a path inside the folder of board (1,1), work/料理/料理板/. board(QString())
    // returns that folder with a trailing slash.
    QString path(const QString &relative) const { return m_work + QLatin1Char('/') + relative; }
    QString board(const QString &name) const { return path(QStringLiteral("料理/料理板/") + name); }

    // Creates the parent folders first, then writes the text in CP932. The default "x\r\n" makes a
    // non-empty file.
    void write(const QString &file, const QString &text = QStringLiteral("x\r\n"))
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Cp932::encode(text));
    }

    // Every file and folder under the temporary folder, relative to it.
    QStringList tree() const
    {
        QStringList entries;
        // Hidden entries and subfolders are included and the list is sorted, so two snapshots
        // compare equal only if no entry anywhere was added or removed.
        for (QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            entries << QDir(m_dir.path()).relativeFilePath(it.next());
        entries.sort();
        return entries;
    }

    // Logs and lists where the unsafe board names of the menu would lead.
    void plantOutsideFiles()
    {
        // These are the folders the unsafe names would resolve to. work/../料理板 serves category
        // ".." and work/料理/.. is work itself. The other two are 料理/a/b and a folder literally
        // named "a\b". Each gets a list naming only 1000000001 plus the off-list log 1000000002,
        // so a prune that reached there would delete it.
        for (const QString &folder : { m_dir.path() + QStringLiteral("/料理板"), m_work, path(QStringLiteral("料理/a/b")),
                                       path(QStringLiteral("料理/a\\b")) }) {
            write(folder + QStringLiteral("/thread.list"), QStringLiteral("1000000001,一,1\r\n"));
            write(folder + QStringLiteral("/1000000002.log"));
        }
    }

    QTemporaryDir m_dir;
    QString m_work = m_dir.filePath(QStringLiteral("work"));
    QSettings m_settings { m_dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat };
    ConfigStore m_config { m_settings };
    BoardList m_boards { m_config, m_work };
    BookmarkList m_bookmarks { m_work };
    FakeHttp m_http;
    LogManager m_logs { m_work };
};

// Only a stem of exactly ten ASCII digits followed by lowercase ".log" is prunable. Nine or eleven
// digits, letters, a dot or sign in the stem, an uppercase or different extension, an extra
// suffix, an empty stem and fullwidth digits all fail.
TEST(LogManagerNames, OnlyTenDigitKeysArePrunable)
{
    const struct {
        const char *name;
        bool prunable;
    } rows[] = {
        { "1234567890.log", true },  { "123456789.log", false },  { "12345678901.log", false },
        { "abc1234567.log", false }, { "1.23456789.log", false }, { "+123456789.log", false },
        { "1234567890.LOG", false }, { "1234567890.txt", false }, { "1234567890.log.bak", false },
        { ".log", false },           { "１２３４５６７８９０.log", false },
    };
    for (const auto &row : rows)
        EXPECT_EQ(LogManager::isPrunableLogName(QString::fromUtf8(row.name)), row.prunable) << row.name;
}

TEST_F(LogManagerTest, PrunesLogsOfThreadsNoLongerListedUnlessBookmarked)
{
    // The list keeps 1000000001 and names 1000000010, which has no log at all. The index names
    // 1000000001 only.
    write(board(QStringLiteral("thread.list")), QStringLiteral("1000000001,残る,5\r\n1000000010,ログなし,3\r\n"));
    write(board(QStringLiteral("thread.idx")), QStringLiteral("1000000001,5\r\n"));
    const struct {
        const char *file;
        bool kept;
    } rows[] = {
        { "1000000001.log", true },      // still on the list
        { "1000000002.log", false },     // off the list
        { "1000000002.state", false },   // goes with its log
        { "1000000001.state", true },
        { "1000000003.log", true },      // off the list, bookmarked
        { "1000000004.log", false },     // bookmarked on another board only
        { "100000005.log", true },       // nine digits
        { "abc1234567.log", true },      // not a number
        { "1.00000000.log", true },      // not digits only
        { "1000000006.LOG", true },      // not a log name
        { "1000000007.txt", true },
        { "1000000008.log.bak", true },
        { "thread.list", true },
        { "thread.idx", true },
    };
    // The thread.* rows were already written with real content above, so they are skipped here to
    // keep that content.
    for (const auto &row : rows) {
        if (!QString::fromUtf8(row.file).startsWith(QStringLiteral("thread.")))
            write(board(QString::fromUtf8(row.file)));
    }
    // A folder with a log's name must survive, because pruning takes files only.
    ASSERT_TRUE(QDir().mkpath(board(QStringLiteral("1000000009.log")))); // a folder, not a log
    // A bookmark protects a log only for the same category and board. 1000000003 is saved, while
    // 1000000004, bookmarked under 別板, still goes.
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("保存"), QStringLiteral("1000000003"));
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("別板"), QStringLiteral("別"), QStringLiteral("1000000004"));

    m_logs.deleteInBoard(m_http, m_boards, m_bookmarks, 1, 1);

    for (const auto &row : rows)
        EXPECT_EQ(QFileInfo::exists(board(QString::fromUtf8(row.file))), row.kept) << row.file;
    EXPECT_TRUE(QFileInfo(board(QStringLiteral("1000000009.log"))).isDir());
    // The empty request list shows that the decision rests on the thread.list already on disk.
    EXPECT_TRUE(m_http.requested.isEmpty()); // the saved list is read, never downloaded
}

TEST_F(LogManagerTest, BoardsWithoutSavedListOrFilesAreLeftAlone)
{
    // Never opened: no folder is made.
    m_logs.deleteInBoard(m_http, m_boards, m_bookmarks, 1, 1);
    // Pruning a board that has never been opened must not create its category folder.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("料理"))));

    // An empty folder stays empty.
    ASSERT_TRUE(QDir().mkpath(board(QString())));
    m_logs.deleteInBoard(m_http, m_boards, m_bookmarks, 1, 1);
    EXPECT_TRUE(QDir(board(QString())).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Logs without "thread.list" are kept.
    write(board(QStringLiteral("1000000002.log")));
    m_logs.deleteInBoard(m_http, m_boards, m_bookmarks, 1, 1);
    EXPECT_TRUE(QFileInfo::exists(board(QStringLiteral("1000000002.log"))));

    // Numbers outside the board list name no board.
    write(board(QStringLiteral("thread.list")), QStringLiteral("1000000001,一,1\r\n"));
    // All of these lie outside the one-based numbering: 0 and -1 are too low, category 3 exceeds
    // the two categories, and board 9 exceeds the four boards. A thread.list now exists that would
    // make 1000000002.log prunable, so surviving proves none of these calls acted on board (1,1).
    for (const auto &[category, idx] : { std::pair { 0, 1 }, { 1, 0 }, { 3, 1 }, { 1, 9 }, { -1, -1 } })
        m_logs.deleteInBoard(m_http, m_boards, m_bookmarks, category, idx);
    EXPECT_TRUE(QFileInfo::exists(board(QStringLiteral("1000000002.log"))));
}

TEST_F(LogManagerTest, UnsafeBoardNamesNeverReachTheFileSystem)
{
    plantOutsideFiles();
    const QStringList before = tree();
    // These are the four unsafe entries. Each must be refused by both the prune and the full
    // deletion, and the tree must stay identical.
    const std::pair<int, int> unsafe[] = { { 1, 2 }, { 1, 3 }, { 1, 4 }, { 2, 1 } };
    for (const auto &[category, idx] : unsafe) {
        SCOPED_TRACE(testing::Message() << category << "," << idx);
        m_logs.deleteInBoard(m_http, m_boards, m_bookmarks, category, idx);
        EXPECT_FALSE(m_boards.deleteBoardData(category, idx));
    }
    EXPECT_EQ(tree(), before);
}

TEST_F(LogManagerTest, DeleteBoardDataRemovesEveryLogAndNothingElse)
{
    // deleteBoardData returns true only when it removed something. With no folder there is nothing
    // to remove.
    EXPECT_FALSE(m_boards.deleteBoardData(1, 1)); // no folder
    write(board(QStringLiteral("thread.list")), QStringLiteral("1000000001,一,1\r\n"));
    write(board(QStringLiteral("thread.idx")), QStringLiteral("1000000001,1\r\n"));
    write(board(QStringLiteral("1000000001.txt")));
    const QStringList kept = tree();
    EXPECT_FALSE(m_boards.deleteBoardData(1, 1)); // folder without logs
    EXPECT_EQ(tree(), kept);

    // kept was taken before these files were written. Matching it afterwards means the full
    // deletion takes every .log whatever its stem, including the bookmarked 1000000003, and the
    // .state file. thread.list, thread.idx and the .txt stay.
    for (const char *log : { "1000000001.log", "1000000003.log", "123.log", "abc.log", "1000000001.state" })
        write(board(QString::fromLatin1(log)));
    m_bookmarks.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("保存"), QStringLiteral("1000000003"));
    EXPECT_TRUE(m_boards.deleteBoardData(1, 1));
    EXPECT_EQ(tree(), kept);
    EXPECT_FALSE(m_boards.deleteBoardData(1, 1)); // nothing left to delete

    // Out-of-range board numbers are refused without touching anything.
    for (const auto &[category, idx] : { std::pair { 0, 0 }, { 1, 9 }, { 9, 1 } })
        EXPECT_FALSE(m_boards.deleteBoardData(category, idx));
}

// A thread list cut off part-way is no list: thread.list stays, and with it every log the
// pruning would otherwise take.
TEST_F(LogManagerTest, CutOffThreadListNeitherRewritesTheListNorPrunes)
{
    HostileHttpServer server;
    ASSERT_TRUE(server.isListening());
    HttpClient http(m_work);
    http.initialize(QStringLiteral("agent"), QString(), 5000, 5000, 5000);
    QByteArray subject;
    qsizetype afterThree = 0;
    QStringList keys;
    // Builds six lines "100000000i.dat<>スレi (10)\n" for keys 1000000001 to 1000000006. afterThree
    // is the byte length right after the third line, so a cut there still ends on a whole line.
    for (int i = 1; i <= 6; ++i) {
        keys << QStringLiteral("100000000%1").arg(i);
        subject += Cp932::encode(keys.last() + QStringLiteral(".dat<>スレ%1 (10)\n").arg(i));
        if (i == 3)
            afterThree = subject.size();
    }
    HostileHttpServer::Answer whole;
    whole.body = subject;
    server.answer(QStringLiteral("/cook/subject.txt"), whole);
    ThreadList list(m_work);
    const QString folder = QStringLiteral("料理\\料理板");
    // The complete answer lists six threads and saves thread.list, whose bytes are kept in saved
    // for comparison.
    ASSERT_TRUE(list.initialize(http, server.url(QStringLiteral("/cook/")), folder, m_bookmarks, false));
    ASSERT_EQ(list.getThreadNum(), 6);
    // Logs exist for all six keys. If a three-line answer were accepted and saved, keys 4 to 6
    // would fall off the list and a later prune would delete their logs.
    for (const QString &key : keys)
        write(board(key + QStringLiteral(".log")));
    QFile listFile(board(QStringLiteral("thread.list")));
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const QByteArray saved = listFile.readAll();
    listFile.close();

    struct Row {
        const char *what;
        QByteArray body;
        qint64 sendBytes;
        HostileHttpServer::Answer::End end;
    };
    // The three ways of cutting the answer are a connection reset after three lines, a normal
    // close after three lines, and a last line missing its "\n". Each must make initialize fail.
    const Row rows[] = {
        { "reset after 3 of 6 lines", subject, afterThree, HostileHttpServer::Answer::End::Reset },
        { "closed after 3 of 6 lines", subject, afterThree, HostileHttpServer::Answer::End::Close },
        { "last line without its line end", subject.chopped(1), -1, HostileHttpServer::Answer::End::Close },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        HostileHttpServer::Answer cut;
        cut.body = row.body;
        cut.sendBytes = row.sendBytes;
        cut.end = row.end;
        server.answer(QStringLiteral("/cook/subject.txt"), cut);
        EXPECT_FALSE(list.initialize(http, server.url(QStringLiteral("/cook/")), folder, m_bookmarks, false));
        ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(listFile.readAll(), saved);
        listFile.close();

        // A new LogManager reads the unchanged thread.list, so all six logs must survive the
        // prune.
        LogManager(m_work).deleteInBoard(http, m_boards, m_bookmarks, 1, 1);
        for (const QString &key : keys)
            EXPECT_TRUE(QFileInfo::exists(board(key + QStringLiteral(".log")))) << key.toStdString();
    }
}

// A board folder that is a link out of the working folder: neither the pruning nor the deletion
// of all logs removes a file where it leads.
TEST_F(LogManagerTest, LogsBehindAFolderLinkedOutsideAreNeverDeleted)
{
    QTemporaryDir outside;
    const QString elsewhere = outside.path();
    // The outside folder holds a list naming 1000000001 and two logs that are off that list, so
    // both would be prunable if reached.
    write(elsewhere + QStringLiteral("/thread.list"), QStringLiteral("1000000001,一,1\r\n"));
    write(elsewhere + QStringLiteral("/1000000002.log"));
    write(elsewhere + QStringLiteral("/1000000003.log"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("料理"))));
    // chopped(1) drops the trailing slash, so the link itself is work/料理/料理板 and points at the
    // outside folder.
    ASSERT_TRUE(QFile::link(elsewhere, board(QString()).chopped(1)));

    m_logs.deleteInBoard(m_http, m_boards, m_bookmarks, 1, 1);
    EXPECT_FALSE(m_boards.deleteBoardData(1, 1));
    QStringList left = QDir(elsewhere).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList { QStringLiteral("1000000002.log"), QStringLiteral("1000000003.log"),
                                   QStringLiteral("thread.list") }));
}

} // namespace
