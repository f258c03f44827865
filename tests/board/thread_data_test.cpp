// Opening threads: the log, the download that replaces it, the read position in "thread.idx",
// headline boards, and names from outside that must not become files.
#include "board/ThreadTestSupport.h"

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace
{

using ThreadDataTest = ThreadFixture;

// An offline first opening makes no request. It creates the folders, an empty log and an empty
// thread.idx, and takes the maximum from current_max 12.
TEST_F(ThreadDataTest, FirstOfflineOpeningCreatesFoldersEmptyLogAndIndex)
{
    EXPECT_TRUE(openCook(QStringLiteral("1000000001"), 12, true));

    EXPECT_EQ(m_thread->getMessageLoadedNum(), 0);
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 0);
    EXPECT_EQ(m_thread->getMessageMaxNum(), 12);
    EXPECT_FALSE(m_thread->haveMessage());
    EXPECT_TRUE(m_http.requested.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(logPath(QStringLiteral("1000000001"))));
    EXPECT_EQ(readBytes(logPath(QStringLiteral("1000000001"))), QByteArray());
    EXPECT_EQ(readBytes(indexPath()), QByteArray());
    EXPECT_EQ(m_thread->key(), QStringLiteral("1000000001"));
    EXPECT_EQ(m_thread->title(), QStringLiteral("タイトル"));
    EXPECT_EQ(m_thread->threadUrl(), threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")));
}

TEST_F(ThreadDataTest, DownloadCountsOnlyLinesEndedByALineFeed)
{
    struct Case {
        const char *what;
        QString text;
        int loaded;
    };
    // Each case reuses a 120-line thread file, altered where the case needs it.
    const QString file120 = datFile(120);
    const QList<Case> cases {
        { "120 lines", file120, 120 },
        { "last line without line feed", file120.chopped(1), 119 },
        { "CR LF line ends", QString(file120).replace(QStringLiteral("\n"), QStringLiteral("\r\n")), 120 },
        { "empty and broken lines stay as empty messages",
            datLine(1) + QStringLiteral("\n") + QStringLiteral("a<>b<>c\n") + datLine(4), 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The log is removed before each case. Otherwise the longer log of an earlier case would
        // make a shorter answer count as a failure.
        QFile::remove(logPath(QStringLiteral("1000000001")));
        m_http.pages[datUrl(QStringLiteral("cook"), QStringLiteral("1000000001"))] = c.text;

        EXPECT_TRUE(openCook(QStringLiteral("1000000001"), 5, false));

        EXPECT_EQ(m_thread->getMessageLoadedNum(), c.loaded);
        // The maximum is the larger of current_max and the loaded count: 120 lines give 120, and a
        // thread shorter than 5 would stay at 5.
        EXPECT_EQ(m_thread->getMessageMaxNum(), std::max(5, c.loaded));
        EXPECT_EQ(readLines(logPath(QStringLiteral("1000000001"))).size(), c.loaded);
    }
    // The broken lines of the last case are written as six empty fields and the body mark.
    EXPECT_EQ(readLines(logPath(QStringLiteral("1000000001"))).mid(1, 2),
        QStringList({ QStringLiteral(",,,,,,1"), QStringLiteral(",,,,,,1") }));
    // An empty message still has a header: its number, then empty name and date.
    int second = 2;
    EXPECT_EQ(m_thread->getOrgHeader(second), QStringLiteral("2 名前: ："));
}

// An old one-line log is replaced by the 5 downloaded messages. Each log line holds name, mail,
// date, spaced body, the ID split off the date, an empty host and the body mark "1". The maximum
// grows to 5 even though current_max is 3.
TEST_F(ThreadDataTest, DownloadFetchesTheDatFileAndReplacesTheLogWithNewMessages)
{
    const QString key = QStringLiteral("1000000001");
    writeLines(logPath(key), { QStringLiteral("古い名前,,2005/03/17(木) 12:34:01,古い本文,id1,") });
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = datFile(5);

    EXPECT_TRUE(openCook(key, 3, false));

    EXPECT_EQ(m_http.requested, QStringList { datUrl(QStringLiteral("cook"), key) });
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 5);
    EXPECT_EQ(m_thread->getMessageMaxNum(), 5);
    const QStringList log = readLines(logPath(key));
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log.at(0), QStringLiteral("名無し1,sage,2005/03/17(木) 12:34:01, 本文1 <br> 二行目 ,id1,,1"));
    EXPECT_EQ(log.at(4), QStringLiteral("名無し5,sage,2005/03/17(木) 12:34:05, 本文5 <br> 二行目 ,id5,,1"));
}

// The thread file comes from the thread's own scheme and host; an old 5ch domain is today's.
TEST_F(ThreadDataTest, ThreadFileKeepsTheThreadsSchemeAndHost)
{
    // The thread file keeps the thread address's scheme, host and port. The last row shows an
    // older host name mapped to its current one and to https.
    const struct {
        const char *thread;
        const char *file;
    } rows[] = {
        { "https://egg.example.5ch.io/test/read.cgi/softex/1000000001",
            "https://egg.example.5ch.io/softex/dat/1000000001.dat" },
        { "https://127.0.0.1:8443/test/read.cgi/cook/1000000001", "https://127.0.0.1:8443/cook/dat/1000000001.dat" },
        { "http://pc.2ch.net/test/read.cgi/tech/1000000001", "https://pc.5ch.io/tech/dat/1000000001.dat" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.thread);
        m_http.requested.clear();
        m_http.pages[QString::fromUtf8(row.file)] = datFile(2);
        EXPECT_TRUE(open(QString::fromUtf8(row.thread), 2, false));
        EXPECT_EQ(m_http.requested, QStringList { QString::fromUtf8(row.file) });
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 2);
    }
}

TEST_F(ThreadDataTest, DownloadWithoutAllReadFetchesOnlyWhenMessagesAreMissing)
{
    const QString key = QStringLiteral("1000000001");
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = datFile(3);
    ASSERT_TRUE(openCook(key, 3, false));
    ASSERT_EQ(m_http.requested.size(), 1);

    // Without all-read, a download is made only when fewer than the maximum are loaded. With 3 of
    // 3 loaded nothing is asked, while download(true) always asks.
    EXPECT_TRUE(m_thread->download(false)); // 3 of 3 loaded
    EXPECT_EQ(m_http.requested.size(), 1);
    EXPECT_TRUE(m_thread->download(true));
    EXPECT_EQ(m_http.requested.size(), 2);

    // The empty answer leaves the 3-line log in place. Reopening with 7 then makes 3 of 7 count as
    // missing, so download(false) fetches.
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = QString();
    ASSERT_TRUE(openCook(key, 7, false)); // the server's list knows more than were fetched
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = datFile(7);
    EXPECT_TRUE(m_thread->download(false));
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 7);
}

TEST_F(ThreadDataTest, DroppedThreadIsReadFromItsLogAloneEvenOnline)
{
    const QString key = QStringLiteral("1000000001");
    writeLines(logPath(key), { QStringLiteral("a,,d,b,,"), QStringLiteral("c,,d,e,,") });
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = datFile(9);

    // A current_max of -1 marks the thread as dropped. The log is read without any request even
    // online, and the maximum becomes the 2 messages loaded.
    EXPECT_TRUE(openCook(key, -1, false));

    EXPECT_TRUE(m_http.requested.isEmpty());
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 2);
    EXPECT_EQ(m_thread->getMessageMaxNum(), 2);
}

// Answers that are not a thread file keep the records read from the log and the log itself.
TEST_F(ThreadDataTest, ResponsesThatAreNoThreadFileNeverReplaceTheLog)
{
    struct Case {
        const char *what;
        QString text;
    };
    // The first line decides whether the answer is a thread file. HTML, four or six fields instead
    // of five, an empty first line, no finished line, or nothing left once bold tags are removed
    // all reject the answer, even when later lines look like messages.
    const QList<Case> cases {
        { "failed download", QString() },
        { "maintenance page",
            QStringLiteral("<html><head><title>メンテナンス中</title></"
                           "head>\n<body><h1>ただいまメンテナンス中です</h1></body></html>\n") },
        { "error page whose later lines look like messages", QStringLiteral("<html>error\n") + datLine(2) },
        { "first line with four fields", QStringLiteral("a<>b<>c<>d\n") + datLine(2) },
        { "first line with six fields", QStringLiteral("a<>b<>c<>d<>e<>f\n") },
        { "no whole line", datLine(1).chopped(1) },
        { "only bold tags", QStringLiteral("<b></B>") },
        { "empty first line", QStringLiteral("\n") + datLine(2) },
    };
    const QString key = QStringLiteral("1000000001");
    const QStringList stored { QStringLiteral("名前1,,2005/03/17(木) 12:34:01,本文1,id1,"),
        QStringLiteral("名前2,,2005/03/17(木) 12:34:02,本文2,id2,") };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeLines(logPath(key), stored);
        const QByteArray before = readBytes(logPath(key));
        m_http.pages[datUrl(QStringLiteral("cook"), key)] = c.text;

        // A rejected fetch does not fail the opening. The log's two messages stay loaded, and the
        // maximum still comes from current_max 10.
        EXPECT_TRUE(openCook(key, 10, false));

        EXPECT_EQ(readBytes(logPath(key)), before);
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 2);
        EXPECT_EQ(m_thread->getMessageMaxNum(), 10);
        EXPECT_EQ(m_thread->getOrgBody(2), QStringLiteral("本文2"));
    }
}

// A thread never shrinks: a valid but shorter thread file, or a download that failed or was
// given up, keeps the log, its records and the read position, at opening and at reload.
TEST_F(ThreadDataTest, ShorterFilesAndFailedDownloadsKeepTheLogAndReadPosition)
{
    using Status = DownloadResult::Status;
    using Fetch = ThreadData::Fetch;
    const QString key = QStringLiteral("1000000001");
    const QString url = datUrl(QStringLiteral("cook"), key);
    struct Case {
        const char *what;
        QString text;
        Status status;
        Fetch fetch;
        int loaded;
    };
    // Fewer lines or a timeout give Failed. A given-up download gives Cancelled. Only as many
    // lines or more replace the log: 50 stays 50, and 51 gives 51.
    const QList<Case> cases {
        { "ten lines for a fifty-line log", datFile(10), Status::Success, Fetch::Failed, 50 },
        { "timed out", datFile(50), Status::TimedOut, Fetch::Failed, 50 },
        { "given up", datFile(50), Status::Cancelled, Fetch::Cancelled, 50 },
        { "as many lines", datFile(50), Status::Success, Fetch::Replaced, 50 },
        { "more lines", datFile(51), Status::Success, Fetch::Replaced, 51 },
    };
    // The same cases run once through a new opening and once through a reload of the open thread.
    for (const bool reload : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reload ? ", reload" : ", opening"));
            // Each round starts from a fresh 50-message log. It also clears any status set by the
            // previous round, which would otherwise apply to this download too.
            QFile::remove(logPath(key));
            m_http.pages[url] = datFile(50);
            m_http.results.remove(url);
            ASSERT_TRUE(openCook(key, 50, false));
            ASSERT_EQ(m_thread->getMessageLoadedNum(), 50);
            // Read position 30 is saved before the fetch. Every case must keep it, including a
            // replaced log.
            m_thread->setIndex(30);
            m_thread->saveIndex();
            const QByteArray before = readBytes(logPath(key));

            m_http.pages[url] = c.text;
            m_http.results[url] = c.status;
            if (reload)
                m_thread->download(true);
            else
                ASSERT_TRUE(openCook(key, 50, false));

            EXPECT_EQ(int(m_thread->lastFetch()), int(c.fetch));
            EXPECT_EQ(m_thread->getMessageLoadedNum(), c.loaded);
            EXPECT_EQ(readLines(logPath(key)).size(), c.loaded);
            // Byte equality holds only when the log was not rewritten; a replaced log is checked
            // by line count alone.
            if (c.fetch != Fetch::Replaced) {
                EXPECT_EQ(readBytes(logPath(key)), before);
            }
            EXPECT_EQ(m_thread->getMessageCurrentNum(), 30);
        }
    }
}

// Bold tags in either case are removed from the whole file before it is split. This clears them
// from the name and the body, and " ID:abc" is split off the date.
TEST_F(ThreadDataTest, BoldTagsAreRemovedFromTheWholeFile)
{
    const QString key = QStringLiteral("1000000001");
    m_http.pages[datUrl(QStringLiteral("cook"), key)]
        = QStringLiteral("料理番</b>◆Trip<B><>sage<>2005/03/17(木) 12:34:56 ID:abc<><b>太字</b><>題\n");

    ASSERT_TRUE(openCook(key, 1, false));

    int first = 1;
    EXPECT_EQ(m_thread->getOrgHeader(first),
        QStringLiteral("1 名前:料理番◆Trip ：2005/03/17(木) 12:34:56 ID:abc"));
    EXPECT_EQ(m_thread->getOrgBody(1), QStringLiteral("太字"));
}

// Each comma inside a field is written as the mark "\t1;", with a literal backslash, so the
// comma-separated log keeps its field count. The ID's own commas are marked too. The offline
// reopening turns the marks back into commas.
TEST_F(ThreadDataTest, LogWritesCommasAsMarksAndReadsThemBack)
{
    const QString key = QStringLiteral("1000000001");
    m_http.pages[datUrl(QStringLiteral("cook"), key)]
        = QStringLiteral("名,無し<>a,b<>2005/03/17(木) 12:34:56 ID:x,y,z<>本,文<br>二,行<>題\n");
    ASSERT_TRUE(openCook(key, 1, false));
    EXPECT_EQ(readLines(logPath(key)),
        QStringList { QStringLiteral(
            "名\\t1;無し,a\\t1;b,2005/03/17(木) 12:34:56,本\\t1;文<br>二\\t1;行,x\\t1;y\\t1;z,,1") });

    ASSERT_TRUE(openCook(key, 1, true));
    int first = 1;
    EXPECT_EQ(
        m_thread->getOrgHeader(first), QStringLiteral("1 名前:名,無し ：2005/03/17(木) 12:34:56 ID:x,y,z"));
    EXPECT_EQ(m_thread->getAllReadMessage(1),
        QStringLiteral("1 名前：名,無し メール欄：a,b 2005/03/17(木) 12:34:56 ID：x,y,z 本,文 二,行"));
}

// A line break inside a field would cut the log's line in two and shift every later message.
TEST_F(ThreadDataTest, LineBreaksInsideFieldsDoNotSplitLogLines)
{
    // A CR inside a field would add a log line and shift every later message. The log must stay at
    // 2 lines, the CR in the body reads back as a line break with the body's indent, and message 2
    // keeps its own name.
    const QString key = QStringLiteral("1000000001");
    m_http.pages[datUrl(QStringLiteral("cook"), key)]
        = QStringLiteral("名\r前<>sage<>2005/03/17(木) 12:34:56<>一\r二<>題\n") + datLine(2);
    ASSERT_TRUE(openCook(key, 2, false));
    EXPECT_EQ(readLines(logPath(key)).size(), 2);

    ASSERT_TRUE(openCook(key, 2, true));
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 2);
    EXPECT_EQ(m_thread->getOrgBody(1), QStringLiteral("一\r\n    二"));
    int second = 2;
    EXPECT_TRUE(m_thread->getOrgHeader(second).startsWith(QStringLiteral("2 名前:名無し2")));
}

TEST_F(ThreadDataTest, LogLinesWithFourToSixFieldsOrTheBodyMarkAreMessagesOthersAreSkipped)
{
    struct Case {
        QString line;
        bool kept;
        QString id;
        QString host;
    };
    // Four to six fields make a message. Seven fields count only when the seventh is the body mark
    // "1". Three fields, eight fields, empty lines and single words are skipped.
    const QList<Case> cases {
        { QStringLiteral("n,m,d,b"), true, QString(), QString() },
        { QStringLiteral("n,m,d,b,i"), true, QStringLiteral("i"), QString() },
        { QStringLiteral("n,m,d,b,i,h"), true, QStringLiteral("i"), QStringLiteral("h") },
        { QStringLiteral(",,,,,"), true, QString(), QString() },
        { QStringLiteral("n,m,d"), false, {}, {} },
        { QStringLiteral("n,m,d,b,i,h,1"), true, QStringLiteral("i"), QStringLiteral("h") },
        { QStringLiteral("n,m,d,b,i,h,x"), false, {}, {} },
        { QStringLiteral("n,m,d,b,i,h,1,1"), false, {}, {} },
        { QString(), false, {}, {} },
        { QStringLiteral("garbage"), false, {}, {} },
    };
    // All lines go into one log that is read offline. Kept lines are numbered in order, and
    // skipped lines take no number.
    QStringList lines;
    for (const Case &c : cases)
        lines << c.line;
    const QString key = QStringLiteral("1000000001");
    writeLines(logPath(key), lines);

    ASSERT_TRUE(openCook(key, 10, true));

    int number = 0;
    for (const Case &c : cases) {
        if (!c.kept)
            continue;
        ++number;
        SCOPED_TRACE(c.line.toStdString());
        // Only the all-empty line, the one starting with a comma, has no body "b" at the end of
        // its text.
        EXPECT_EQ(m_thread->getAllReadMessage(number).endsWith(QStringLiteral(" b")),
            !c.line.startsWith(QLatin1Char(',')));
        const QString all = m_thread->getAllReadMessage(number);
        // The ID label appears only for a non-empty ID, and the remote-host label only for a
        // non-empty host.
        EXPECT_EQ(all.contains(QStringLiteral("ID：") + c.id + QLatin1Char(' ')), !c.id.isEmpty());
        EXPECT_EQ(
            all.contains(QStringLiteral("リモートホスト：") + c.host + QLatin1Char(' ')), !c.host.isEmpty());
    }
    EXPECT_EQ(m_thread->getMessageLoadedNum(), number);
}

// Five messages in the log; read position rules.
class ReadPositionTest : public ThreadFixture
{
protected:
    // Writes five six-field messages and opens them offline with a maximum of 5, so the read
    // position starts at 0.
    void SetUp() override
    {
        ThreadFixture::SetUp();
        QStringList log;
        for (int n = 1; n <= 5; ++n)
            log << QStringLiteral("名前%1,,d,本文%1,,").arg(n);
        writeLines(logPath(Key), log);
        ASSERT_TRUE(openCook(Key, 5, true));
    }
    // Reads the position stored for Key from thread.idx lines shaped "key,N". Returns -1 when no
    // entry exists.
    int savedPosition() const
    {
        const QStringList lines = readLines(indexPath());
        for (const QString &line : lines) {
            if (line.startsWith(Key + QLatin1Char(',')))
                return line.mid(Key.size() + 1).toInt();
        }
        return -1;
    }
    static inline const QString Key = QStringLiteral("1000000001");
};

TEST_F(ReadPositionTest, MoveIndexStaysWithinTheLoadedMessagesAndSaves)
{
    struct Step {
        int move;
        int position;
    };
    // Starting from 0, every move lands within 1..5 of the loaded messages. A move of 0 keeps 1,
    // and int extremes land on 1 or 5 without overflowing. Each move is saved, and haveMessage
    // stays true only below 5.
    const QList<Step> steps { { 1, 1 }, { 10, 5 }, { -10, 1 }, { 0, 1 }, { 2, 3 }, { 32767, 5 },
        { -32768, 1 }, { std::numeric_limits<int>::max(), 5 }, { std::numeric_limits<int>::min(), 1 } };
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 0);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.move);
        EXPECT_TRUE(m_thread->moveIndex(s.move));
        EXPECT_EQ(m_thread->getMessageCurrentNum(), s.position);
        EXPECT_EQ(savedPosition(), s.position);
        EXPECT_EQ(m_thread->haveMessage(), s.position < 5);
    }
}

TEST_F(ReadPositionTest, SetIndexTakesOnlyMessageNumbersAndDoesNotSave)
{
    m_thread->moveIndex(3);
    // 0, 6, -1 and 2^40 fall outside 1..5 and leave position 3 in place. 5 is accepted, but the
    // file keeps 3 until saveIndex is called.
    for (qint64 idx : { qint64(0), qint64(6), qint64(-1), qint64(1) << 40 }) {
        m_thread->setIndex(idx);
        EXPECT_EQ(m_thread->getMessageCurrentNum(), 3) << idx;
    }
    m_thread->setIndex(5);
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 5);
    EXPECT_EQ(savedPosition(), 3);
    m_thread->saveIndex();
    EXPECT_EQ(savedPosition(), 5);
}

TEST_F(ReadPositionTest, RewindStopsAtZeroAndSaves)
{
    m_thread->moveIndex(2);
    // From 2, each rewind steps back one and saves: 1, then 0, then it stays at 0.
    const QList<int> expected { 1, 0, 0 };
    for (int position : expected) {
        m_thread->rewindIndex();
        EXPECT_EQ(m_thread->getMessageCurrentNum(), position);
        EXPECT_EQ(savedPosition(), position);
    }
}

TEST_F(ReadPositionTest, ReopeningResumesAfterTheLastMessageRead)
{
    // The saved position 4 comes back on reopening, and with 5 loaded there is still a message to
    // read.
    m_thread->moveIndex(4);
    ASSERT_TRUE(openCook(Key, 5, true));
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 4);
    EXPECT_TRUE(m_thread->haveMessage());
}

TEST_F(ThreadDataTest, MoveIndexWithoutMessagesStaysAtZero)
{
    ASSERT_TRUE(openCook(QStringLiteral("1000000001"), 5, true));
    // With no messages loaded, moves of any size leave the position at 0.
    for (int move : { 1, -1, 5 }) {
        m_thread->moveIndex(move);
        EXPECT_EQ(m_thread->getMessageCurrentNum(), 0);
    }
    EXPECT_FALSE(m_thread->haveMessage());
}

TEST_F(ThreadDataTest, IndexFileKeepsOtherEntriesAndIgnoresBrokenLines)
{
    const QString key = QStringLiteral("1000000007");
    writeLines(logPath(key), QStringList(9, QStringLiteral("n,m,d,b,i,")));
    // Broken index lines are dropped when the index is rewritten. Non-numeric, overflowing or
    // negative positions are rewritten as 0. The new key's entry, 7 after moving from 0, is
    // appended last.
    writeLines(indexPath(),
        { QStringLiteral("1000000001,3"), QString(), QStringLiteral("broken"), QStringLiteral("1,2,3"),
            QStringLiteral("1000000002,abc"), QStringLiteral("1000000003,99999999999"),
            QStringLiteral("1000000004,-5") });
    ASSERT_TRUE(openCook(key, 9, true));
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 0);

    m_thread->moveIndex(7);

    EXPECT_EQ(readLines(indexPath()),
        QStringList(
            { QStringLiteral("1000000001,3"), QStringLiteral("1000000002,0"), QStringLiteral("1000000003,0"),
                QStringLiteral("1000000004,0"), QStringLiteral("1000000007,7") }));
}

TEST_F(ThreadDataTest, DuplicateIndexEntriesReadTheFirstAndAreAllUpdated)
{
    const QString key = QStringLiteral("1000000001");
    writeLines(logPath(key), QStringList(9, QStringLiteral("n,m,d,b,i,")));
    // The first of two entries for the key is read, so the position is 3. Moving 2 gives 5, which
    // is written to both entries in their places.
    writeLines(indexPath(),
        { QStringLiteral("1000000001,3"), QStringLiteral("1000000002,1"), QStringLiteral("1000000001,8") });
    ASSERT_TRUE(openCook(key, 9, true));
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 3);

    m_thread->moveIndex(2);
    EXPECT_EQ(readLines(indexPath()),
        QStringList({ QStringLiteral("1000000001,5"), QStringLiteral("1000000002,1"),
            QStringLiteral("1000000001,5") }));
    ASSERT_TRUE(openCook(key, 9, true));
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 5);
}

TEST_F(ThreadDataTest, SavingTheIndexKeepsEntriesWrittenSinceTheOpening)
{
    const QString key = QStringLiteral("1000000001");
    writeLines(logPath(key), QStringList(3, QStringLiteral("n,m,d,b,i,")));
    ASSERT_TRUE(openCook(key, 3, true));
    // This entry is written after the opening. Saving reads the file again, so it is kept, and the
    // thread's own entry is added after it.
    writeLines(indexPath(), { QStringLiteral("1000000009,2") });

    m_thread->moveIndex(1);

    EXPECT_EQ(readLines(indexPath()),
        QStringList({ QStringLiteral("1000000009,2"), QStringLiteral("1000000001,1") }));
}

// Keys and board folders from outside that are no safe names: nothing on disk is created,
// read, changed or deleted for them; the thread is still read, in memory.
TEST_F(ThreadDataTest, UnsafeKeysAndFoldersNeverTouchFiles)
{
    struct Case {
        const char *what;
        QString url;
        QString folder;
        // The dat address is empty for the page-style address with a query, where no thread file
        // address can be built and nothing is fetched.
        QString dat; // where the download goes, empty when none can be built
    };
    const QString cookDat = datUrl(QStringLiteral("cook"), QStringLiteral("1000000001"));
    const QList<Case> cases {
        { "key with letters", threadUrl(QStringLiteral("cook"), QStringLiteral("12ab")), Folder,
            datUrl(QStringLiteral("cook"), QStringLiteral("12ab")) },
        { "key ..", threadUrl(QStringLiteral("cook"), QStringLiteral("..")), Folder,
            datUrl(QStringLiteral("cook"), QStringLiteral("..")) },
        { "empty key", threadUrl(QStringLiteral("cook"), QString()), Folder,
            datUrl(QStringLiteral("cook"), QString()) },
        { "key with a line break and comma", threadUrl(QStringLiteral("cook"), QStringLiteral("1\r\n2,3")),
            Folder, datUrl(QStringLiteral("cook"), QStringLiteral("1\r\n2,3")) },
        { "まちＢＢＳ key with a path", Host + QStringLiteral("/bbs/read.pl?BBS=kanto&KEY=../../x"), Folder,
            QString() },
        { "category ..", threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")),
            QStringLiteral("..\\料理"), cookDat },
        { "board climbing out", threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")),
            QStringLiteral("生活\\.."), cookDat },
        { "slash in the category", threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")),
            QStringLiteral("../outside\\料理"), cookDat },
        { "three parts", threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")),
            QStringLiteral("a\\b\\c"), cookDat },
        { "one part", threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")), QStringLiteral("料理"),
            cookDat },
        { "empty board", threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")),
            QStringLiteral("生活\\"), cookDat },
        { "absolute", threadUrl(QStringLiteral("cook"), QStringLiteral("1000000001")),
            m_root.path() + QStringLiteral("\\x"), cookDat },
    };
    // Logs where the unsafe names would lead: never read, changed or deleted.
    writeLines(
        m_root.filePath(QStringLiteral("outside/料理/1000000001.log")), { QStringLiteral("外,,d,b,,") });
    // Decoy logs lie where the unsafe names could lead: above the work folder, in the work folder
    // itself and under a real category. None may be read or changed.
    writeLines(m_root.filePath(QStringLiteral("料理/1000000001.log")), { QStringLiteral("外,,d,b,,") });
    writeLines(m_work + QStringLiteral("/1000000001.log"), { QStringLiteral("外,,d,b,,") });
    writeLines(m_work + QStringLiteral("/生活/12ab.log"), { QStringLiteral("外,,d,b,,") });

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Snapshot of the whole tree, taken per case. Opening, moving, rewinding and saving must
        // leave it exactly as it was.
        const QStringList before = entriesUnderRoot();
        m_http.pages.clear();
        if (!c.dat.isEmpty())
            m_http.pages[c.dat] = datFile(4);

        // Offline: nothing to read.
        EXPECT_TRUE(open(c.url, 4, true, c.folder));
        EXPECT_FALSE(m_thread->hasLog());
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 0);

        // Online: read in memory; moving the read position saves nothing.
        EXPECT_TRUE(open(c.url, 4, false, c.folder));
        EXPECT_FALSE(m_thread->hasLog());
        // Online, the download is read in memory only: 4 messages when a dat address exists, 0
        // otherwise.
        EXPECT_EQ(m_thread->getMessageLoadedNum(), c.dat.isEmpty() ? 0 : 4);
        m_thread->moveIndex(2);
        m_thread->rewindIndex();
        m_thread->saveIndex();
        EXPECT_EQ(entriesUnderRoot(), before);
    }
    EXPECT_EQ(readLines(m_root.filePath(QStringLiteral("outside/料理/1000000001.log"))),
        QStringList { QStringLiteral("外,,d,b,,") });
}

TEST_F(ThreadDataTest, MachiThreadTakesItsKeyFromTheAddressAndKeepsItsLogWhenThePageFails)
{
    // The key comes from the key= query value. The page address itself is the single request, and
    // it has no answer here.
    const QString url = Host + QStringLiteral("/bbs/read.pl?BBS=kanto&key=1116000001");
    writeLines(logPath(QStringLiteral("1116000001"), QStringLiteral("まちＢＢＳ\\関東")),
        { QStringLiteral("n,m,d,b,i,h") });

    EXPECT_TRUE(open(url, 8, false, QStringLiteral("まちＢＢＳ\\関東")));

    EXPECT_TRUE(m_thread->isMachi());
    EXPECT_EQ(m_thread->key(), QStringLiteral("1116000001"));
    EXPECT_EQ(m_http.requested, QStringList { url });
    // The failed page keeps the one-message log. Its header shows the ID and, in brackets, the
    // host.
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Failed);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 1);
    int first = 1;
    EXPECT_EQ(m_thread->getOrgHeader(first), QStringLiteral("1 名前:n ：d ID:i [ h ]"));
}

// A log rewrite that fails (here: the file size limit) leaves the old log whole.
TEST_F(ThreadDataTest, FailedLogWriteLeavesTheOldLogWhole)
{
    const QString key = QStringLiteral("1000000001");
    writeLines(
        logPath(key), { QStringLiteral("名前1,,d,本文1,id1,"), QStringLiteral("名前2,,d,本文2,id2,") });
    const QByteArray before = readBytes(logPath(key));
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = datFile(200);

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that exceeding the file size limit makes the write fail with an error
    // instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 2048-byte limit lets the test set up but leaves too little room for a 200-message log.
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool opened = openCook(key, 200, false);
    // The limit and the handler are restored right after the opening, before any expectation runs,
    // so later tests are unaffected.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(opened);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 200);
    // The failure is told once, not again at every later write.
    EXPECT_TRUE(m_thread->takeSaveFailure());
    EXPECT_FALSE(m_thread->takeSaveFailure());
    EXPECT_EQ(readBytes(logPath(key)), before);
    // Hidden files are listed too, so no temporary file of the failed rewrite may be left beside
    // the log and the index.
    QStringList leftovers = QDir(boardDir()).entryList(QDir::Files | QDir::Hidden);
    leftovers.sort();
    EXPECT_EQ(leftovers, QStringList({ QStringLiteral("1000000001.log"), QStringLiteral("thread.idx") }));
}

// A board folder linked out of the working folder: the thread is read from the download, and
// no log, index or folder appears where the link leads; the failed save is told.
TEST_F(ThreadDataTest, BoardFolderLinkedOutsideGetsNoLogOrIndex)
{
    QTemporaryDir outside;
    // The parent category folder must exist before the board folder can be created there as a
    // link.
    ASSERT_TRUE(QDir().mkpath(m_work + QStringLiteral("/生活")));
    ASSERT_TRUE(QFile::link(outside.path(), boardDir()));
    const QString key = QStringLiteral("1000000001");
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = datFile(3);

    EXPECT_TRUE(openCook(key, 3, false));
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 3);
    // moveIndex still succeeds in memory, but the index save under the linked folder fails and is
    // recorded for takeSaveFailure.
    EXPECT_TRUE(m_thread->moveIndex(2));
    EXPECT_TRUE(m_thread->takeSaveFailure());
    EXPECT_TRUE(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// A log or thread.idx that is a link to a file elsewhere: the link is replaced by the program's
// own file, and the file it led to keeps its bytes.
TEST_F(ThreadDataTest, LinkedLogAndIndexAreReplacedNotWrittenThrough)
{
    QTemporaryDir outside;
    const QString key = QStringLiteral("1000000001");
    for (const QString &name : { QStringLiteral("log"), QStringLiteral("idx") }) {
        QFile file(outside.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's\n");
    }
    ASSERT_TRUE(QDir().mkpath(boardDir()));
    // The log and thread.idx are links to files outside. Writing must replace each link with a
    // regular file and leave the linked files' bytes untouched.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("log")), logPath(key)));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("idx")), indexPath()));
    m_http.pages[datUrl(QStringLiteral("cook"), key)] = datFile(3);

    ASSERT_TRUE(openCook(key, 3, false));
    EXPECT_TRUE(m_thread->moveIndex(2));
    EXPECT_FALSE(m_thread->takeSaveFailure());
    EXPECT_FALSE(QFileInfo(logPath(key)).isSymLink());
    EXPECT_FALSE(QFileInfo(indexPath()).isSymLink());
    EXPECT_EQ(readLines(logPath(key)).size(), 3);
    EXPECT_EQ(readLines(indexPath()), QStringList { key + QStringLiteral(",2") });
    for (const QString &name : { QStringLiteral("log"), QStringLiteral("idx") })
        EXPECT_EQ(readBytes(outside.filePath(name)), QByteArray("someone else's\n")) << name.toStdString();
}

// Headline boards: the thread named in message 2 is opened instead.
class HeadlineTest : public ThreadFixture
{
protected:
    // A headline thread whose second message says `second`.
    void serve(const QString &board, const QString &key, const QString &second, int count = 2)
    {
        // Message 1 carries the title 見出し, and message 2, from 記者, carries `second` as its body.
        // Messages 3..count are plain lines.
        QString text = datLine(1, QStringLiteral("見出し"));
        text += QStringLiteral("記者<><>2005/03/17(木) 12:00:00 ID:abc<>%1<>\n").arg(second);
        for (int n = 3; n <= count; ++n)
            text += datLine(n);
        // A count below 2 drops everything after message 1, so no second message exists to hold a
        // link.
        if (count < 2)
            text = datLine(1);
        m_http.pages[datUrl(board, key)] = text;
    }
    static inline const QString HeadFolder = QStringLiteral("ニュース\\ニュースheadline");
};

// The read.cgi link in message 2, with its trailing slash, is followed. The target gets its own
// log in the headline folder and takes its saved position 4 from that folder's index. Exactly two
// files are requested, in order.
TEST_F(HeadlineTest, LinkInMessageTwoIsFollowedToItsOwnLogAndReadPosition)
{
    const QString target = threadUrl(QStringLiteral("news"), QStringLiteral("1234567890"));
    serve(QStringLiteral("headline"), QStringLiteral("1111000001"),
        QStringLiteral("続きはこちら <br> ") + target + QStringLiteral("/ をどうぞ"));
    m_http.pages[datUrl(QStringLiteral("news"), QStringLiteral("1234567890"))] = datFile(6);
    writeLines(indexPath(HeadFolder), { QStringLiteral("1234567890,4") });

    EXPECT_TRUE(
        open(threadUrl(QStringLiteral("headline"), QStringLiteral("1111000001")), 2, false, HeadFolder));

    EXPECT_EQ(m_thread->threadUrl(), target);
    EXPECT_EQ(m_thread->key(), QStringLiteral("1234567890"));
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 6);
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 4);
    EXPECT_EQ(readLines(logPath(QStringLiteral("1234567890"), HeadFolder)).size(), 6);
    EXPECT_EQ(m_http.requested,
        QStringList({ datUrl(QStringLiteral("headline"), QStringLiteral("1111000001")),
            datUrl(QStringLiteral("news"), QStringLiteral("1234567890")) }));
}

TEST_F(HeadlineTest, HttpsLinksAreFollowedWithTheirScheme)
{
    // Today's headlines link to https addresses.
    const QString target = QStringLiteral("https://news.example/test/read.cgi/news/1234567890");
    // The link keeps its https scheme, so the thread file is fetched over https from the linked
    // host.
    serve(QStringLiteral("headline"), QStringLiteral("1111000001"), QStringLiteral("続き ") + target + QStringLiteral("/"));
    m_http.pages[QStringLiteral("https://news.example/news/dat/1234567890.dat")] = datFile(3);

    EXPECT_TRUE(open(threadUrl(QStringLiteral("headline"), QStringLiteral("1111000001")), 2, false, HeadFolder));

    EXPECT_EQ(m_thread->threadUrl(), target);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 3);
}

TEST_F(HeadlineTest, ThreadIsReadItselfWhenThereIsNothingToFollow)
{
    struct Case {
        const char *what;
        QString board;
        QString folder;
        QString second;
        int count;
    };
    const QString link = threadUrl(QStringLiteral("news"), QStringLiteral("1234567890"));
    // The thread is read itself in four cases: no read.cgi link in message 2, only one message, a
    // board not named headline, or a board missing from the list.
    const QList<Case> cases {
        { "no link in message 2", QStringLiteral("headline"), HeadFolder,
            QStringLiteral("リンクなし ftp://x"), 2 },
        { "only one message", QStringLiteral("headline"), HeadFolder, link, 1 },
        { "not a headline board", QStringLiteral("news"), QStringLiteral("ニュース\\ニュース速報"), link, 2 },
        { "board not in the list", QStringLiteral("other"), QStringLiteral("ニュース\\other"), link, 2 },
    };
    m_http.pages[datUrl(QStringLiteral("news"), QStringLiteral("1234567890"))] = datFile(6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString url = threadUrl(c.board, QStringLiteral("1111000001"));
        serve(c.board, QStringLiteral("1111000001"), c.second, c.count);
        // Removed because the previous case's log of the same key could be longer than this
        // answer, and a shorter answer would then fail.
        QFile::remove(logPath(QStringLiteral("1111000001"), c.folder)); // a thread never shrinks

        EXPECT_TRUE(open(url, 2, false, c.folder));

        EXPECT_EQ(m_thread->threadUrl(), url);
        EXPECT_EQ(m_thread->getMessageLoadedNum(), c.count);
    }
}

TEST_F(HeadlineTest, UpperCaseHeadlineNameCountsAndOfflineFollowsTheLogs)
{
    const QString folder = QStringLiteral("ニュース\\速報HEADLINE");
    // The folder name in upper case still marks a headline board. Offline, message 2 of the log
    // links with an upper-case scheme, and the link is followed to the target's log in the same
    // folder with no request made.
    writeLines(logPath(QStringLiteral("1111000002"), folder),
        { QStringLiteral("a,,d,b,,"),
            QStringLiteral("a,,d,見て HTTP://bbs.example/test/read.cgi/news/1234567890,,") });
    writeLines(logPath(QStringLiteral("1234567890"), folder), { QStringLiteral("a,,d,本文,,") });

    EXPECT_TRUE(open(threadUrl(QStringLiteral("flash"), QStringLiteral("1111000002")), 2, true, folder));

    EXPECT_EQ(m_thread->threadUrl(), QStringLiteral("HTTP://bbs.example/test/read.cgi/news/1234567890"));
    EXPECT_EQ(m_thread->getOrgBody(1), QStringLiteral("本文"));
    EXPECT_TRUE(m_http.requested.isEmpty());
}

TEST_F(HeadlineTest, LoopingChainEndsAtTheFirstAddressSeenAgain)
{
    const QString a = threadUrl(QStringLiteral("headline"), QStringLiteral("1111000002"));
    const QString b = threadUrl(QStringLiteral("headline"), QStringLiteral("1111000003"));
    // The second thread links back to the first with a trailing slash. The chain stops at b when
    // it meets a again, after two requests.
    serve(QStringLiteral("headline"), QStringLiteral("1111000002"), b);
    serve(QStringLiteral("headline"), QStringLiteral("1111000003"), a + QStringLiteral("/"));

    EXPECT_TRUE(open(a, 2, false, HeadFolder));

    EXPECT_EQ(m_thread->threadUrl(), b);
    EXPECT_EQ(m_http.requested.size(), 2);
}

TEST_F(HeadlineTest, LongChainEndsAfterTheHopLimit)
{
    // The chain is longer than the hop limit. Starting at 1111000100, the opening stops at
    // 1111000100 plus MaxHeadlineHops, after one request more than the limit.
    const int chain = ThreadData::MaxHeadlineHops + 4;
    for (int i = 0; i < chain; ++i) {
        serve(QStringLiteral("headline"), QString::number(1111000100 + i),
            threadUrl(QStringLiteral("headline"), QString::number(1111000100 + i + 1)));
    }

    EXPECT_TRUE(
        open(threadUrl(QStringLiteral("headline"), QStringLiteral("1111000100")), 2, false, HeadFolder));

    EXPECT_EQ(m_thread->key(), QString::number(1111000100 + ThreadData::MaxHeadlineHops));
    EXPECT_EQ(m_http.requested.size(), ThreadData::MaxHeadlineHops + 1);
}

} // namespace
