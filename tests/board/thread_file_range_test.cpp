// Thread files fetched in parts: only what was added is asked for (a range from the last byte
// held, which must be a line feed), anything that does not fit is fetched whole, and the log is
// never cut or spoilt. Dropped 5ch threads come from the oyster file or the read.cgi page.
#include "board/HttpClient.h"
#include "board/ThreadTestSupport.h"
#include "support/HostileHttpServer.h"
#include "support/SampleBbsSuite.h"

#include <memory>

namespace
{

using Fetch = ThreadData::Fetch;

// A server whose answers to range requests the test writes byte for byte.
class ThreadRangeTest : public ThreadFixture
{
protected:
    static inline const QString Key = QStringLiteral("1000000001");
    static inline const QByteArray Stamp = "Wed, 01 Jan 2025 00:00:00 GMT";

    void SetUp() override
    {
        ThreadFixture::SetUp();
        ASSERT_TRUE(m_server.isListening());
        m_real.initialize(QStringLiteral("agent"), QString(), 5000, 5000, 5000);
    }
    QString path() const { return QStringLiteral("/cook/dat/") + Key + QStringLiteral(".dat"); }
    bool openReal()
    {
        return m_thread->initialize(*m_boards, m_real, QStringLiteral("t"),
            m_server.url(QStringLiteral("/test/read.cgi/cook/") + Key), Folder, 50, m_settings, false);
    }
    static QByteArray file(int lines) { return Cp932::encode(datFile(lines)); }
    // The file of `lines` messages in which message 3 was deleted.
    static QByteArray changedFile(int lines)
    {
        QByteArray bytes = file(lines);
        const QByteArray third = Cp932::encode(datLine(3));
        return bytes.replace(third, Cp932::encode(QStringLiteral("あぼーん<>あぼーん<>あぼーん<>あぼーん<>\n")));
    }
    static HostileHttpServer::Answer answer(int status, const QByteArray &body, QList<QByteArray> headers = {})
    {
        HostileHttpServer::Answer a;
        a.status = status;
        a.body = body;
        a.headers = std::move(headers);
        return a;
    }
    static QByteArray range(qint64 first, qint64 length, qint64 total)
    {
        return "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(first + length - 1) + '/'
            + QByteArray::number(total);
    }
    // Opens the thread afresh from a whole file of 50 messages.
    void openFifty()
    {
        QFile::remove(logPath(Key));
        QFile::remove(statePath());
        m_server.answer(path(), answer(200, file(50), { "Last-Modified: " + Stamp }));
        m_server.answerRange(path(), answer(500, "<html>no</html>"));
        ASSERT_TRUE(openReal());
        ASSERT_EQ(m_thread->lastFetch(), Fetch::Replaced);
        ASSERT_EQ(m_thread->getMessageLoadedNum(), 50);
        ASSERT_FALSE(m_server.lastRequest().contains("Range:"));
    }
    QString statePath() const { return boardDir() + QLatin1Char('/') + Key + QStringLiteral(".state"); }

    HostileHttpServer m_server;
    HttpClient m_real { m_work };
};

TEST_F(ThreadRangeTest, AddedMessagesAreAskedForFromTheLastByteAndAppendedToTheLog)
{
    openFifty();
    const qint64 held = file(50).size();
    const QByteArray added = file(55).mid(held);
    m_server.answerRange(path(), answer(206, '\n' + added, { range(held - 1, added.size() + 1, held + added.size()) }));
    m_thread->download(true);
    EXPECT_TRUE(m_server.lastRequest().contains("\r\nRange: bytes=" + QByteArray::number(held - 1) + "-"));
    EXPECT_TRUE(m_server.lastRequest().contains("\r\nIf-Modified-Since: " + Stamp));
    EXPECT_TRUE(m_server.lastRequest().contains("\r\nAccept-Encoding: identity"));
    EXPECT_EQ(m_thread->lastFetch(), Fetch::Appended);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 55);
    EXPECT_EQ(m_thread->getMessageMaxNum(), 55);
    const QByteArray appended = readBytes(logPath(Key));

    // The same log as a whole download of the 55 messages writes.
    QFile::remove(statePath());
    m_server.answer(path(), answer(200, file(55)));
    m_thread->download(true);
    ASSERT_EQ(m_thread->lastFetch(), Fetch::Replaced);
    EXPECT_EQ(readBytes(logPath(Key)), appended);

    // Opened again, the thread asks only for what follows the 55 messages.
    m_server.answerRange(path(), answer(206, "\n", { range(file(55).size() - 1, 1, file(55).size()) }));
    ASSERT_TRUE(openReal());
    EXPECT_TRUE(m_server.lastRequest().contains("\r\nRange: bytes=" + QByteArray::number(file(55).size() - 1) + "-"));
    EXPECT_EQ(m_thread->lastFetch(), Fetch::Unchanged);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 55);
    EXPECT_EQ(readBytes(logPath(Key)), appended);
}

// Every answer to the range request that does not fit the bytes held: the whole file is fetched
// (here one in which message 3 was deleted and two were added) or nothing changes.
TEST_F(ThreadRangeTest, AnswersThatDoNotFitTheBytesHeldNeverSpoilTheLog)
{
    const qint64 held = file(50).size();
    const QByteArray whole = changedFile(52);
    const QByteArray tail = whole.mid(held - 1);
    const QByteArray halfLine = Cp932::encode(QStringLiteral("\n名無し<>sage<>2005"));
    const QByteArray added = file(52).mid(held);
    const qint64 earlier = file(49).size() - 1;
    const QByteArray longer = file(52).mid(earlier);
    struct Case {
        const char *what;
        HostileHttpServer::Answer answer;
        Fetch fetch;
        int loaded;
        bool wholeAsked;
    };
    const QList<Case> cases {
        // Two further whole lines, but the byte before them is not the line feed held last.
        { "first byte no line feed", answer(206, 'X' + added, { range(held - 1, added.size() + 1, held + added.size()) }),
            Fetch::Replaced, 52, true },
        { "416", answer(416, "", { "Content-Range: bytes */10" }), Fetch::Replaced, 52, true },
        // From the line feed before message 50: message 50 again, then two more.
        { "longer than asked", answer(206, longer, { range(earlier, longer.size(), earlier + longer.size()) }),
            Fetch::Replaced, 52, true },
        { "part of another length", answer(206, tail, { range(held - 1, tail.size(), whole.size() + 7) }),
            Fetch::Replaced, 52, true },
        { "no Content-Range", answer(206, tail), Fetch::Replaced, 52, true },
        { "a page after the line feed", answer(206, "\n<html><body>busy</body></html>\n",
                                            { range(held - 1, 33, held + 32) }),
            Fetch::Replaced, 52, true },
        { "200: the whole file", answer(200, whole), Fetch::Replaced, 52, false },
        { "200: a shorter file", answer(200, file(40)), Fetch::Failed, 50, false },
        { "304", answer(304, ""), Fetch::Unchanged, 50, false },
        { "only the line feed", answer(206, "\n", { range(held - 1, 1, held) }), Fetch::Unchanged, 50, false },
        { "half a line", answer(206, halfLine, { range(held - 1, halfLine.size(), held - 1 + halfLine.size()) }),
            Fetch::Unchanged, 50, false },
        { "500", answer(500, "<html>error</html>"), Fetch::Failed, 50, false },
        { "404 (no past logs on this service)", answer(404, "<html>gone</html>"), Fetch::Failed, 50, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openFifty();
        const QByteArray before = readBytes(logPath(Key));
        m_server.answer(path(), answer(200, whole));
        m_server.answerRange(path(), c.answer);
        const int requests = m_server.requestCount();
        m_thread->download(true);
        EXPECT_EQ(int(m_thread->lastFetch()), int(c.fetch));
        EXPECT_EQ(m_server.requestCount() - requests, c.wholeAsked ? 2 : 1);
        EXPECT_EQ(m_thread->getMessageLoadedNum(), c.loaded);
        EXPECT_EQ(readLines(logPath(Key)).size(), c.loaded);
        if (c.fetch == Fetch::Replaced) {
            int third = 3;
            EXPECT_EQ(m_thread->getOrgHeader(third), QStringLiteral("3 名前:あぼーん ：あぼーん"));
        } else {
            EXPECT_EQ(readBytes(logPath(Key)), before);
        }
    }
}

// Added lines are read in the encoding the whole file was read in (here UTF-8, which their
// few bytes alone would not show).
TEST_F(ThreadRangeTest, AddedLinesAreReadInTheWholeFilesEncoding)
{
    m_server.answer(path(), answer(200, datFile(50).toUtf8()));
    ASSERT_TRUE(openReal());
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 50);
    const qint64 held = datFile(50).toUtf8().size();
    const QByteArray added = QStringLiteral("ｷﾀ<><>2005/03/17(木) 12:34:56 ID:id51<> 本文 <>\n").toUtf8();
    m_server.answerRange(path(), answer(206, '\n' + added, { range(held - 1, added.size() + 1, held + added.size()) }));
    m_thread->download(true);
    ASSERT_EQ(m_thread->lastFetch(), Fetch::Appended);
    int last = 51;
    EXPECT_EQ(m_thread->getOrgHeader(last), QStringLiteral("51 名前:ｷﾀ ：2005/03/17(木) 12:34:56 ID:id51"));
}

// The next fetch after half a line asks again from the same byte.
TEST_F(ThreadRangeTest, HalfALineIsAskedForAgain)
{
    openFifty();
    const qint64 held = file(50).size();
    const QByteArray halfLine = Cp932::encode(QStringLiteral("\n名無し<>"));
    m_server.answerRange(path(), answer(206, halfLine, { range(held - 1, halfLine.size(), held - 1 + halfLine.size()) }));
    m_thread->download(true);
    m_thread->download(true);
    EXPECT_TRUE(m_server.lastRequest().contains("\r\nRange: bytes=" + QByteArray::number(held - 1) + "-"));
    EXPECT_FALSE(m_server.lastRequest().contains("If-Modified-Since")) << "the date would hide the rest of the line";
}

// The bundled sample service as a 2ch-compatible server, and (asked as a proxy for a 5ch host)
// as 5ch.
using ThreadRangeSampleTest = ThreadSampleSuite;

TEST_F(ThreadRangeSampleTest, ReloadAsksForTheNewMessagesOnlyAndAChangedFileWhole)
{
    const QString board = QStringLiteral("garden");
    const QString key = QStringLiteral("1107004200");
    const QString url = s_bbs->url(QStringLiteral("/test/read.cgi/garden/") + key);
    const QString folder = QStringLiteral("趣味\\園芸");
    ThreadData thread(m_work);
    ASSERT_TRUE(open(thread, m_http, url, folder));
    ASSERT_EQ(thread.getMessageLoadedNum(), 39);
    EXPECT_FALSE(s_bbs->lastRequest().contains("Range:"));

    ASSERT_TRUE(s_bbs->addMessages(board, key, 5));
    thread.download(true);
    EXPECT_TRUE(s_bbs->lastRequest().contains("Range: bytes="));
    EXPECT_EQ(thread.lastFetch(), Fetch::Appended);
    ASSERT_EQ(thread.getMessageLoadedNum(), 44);
    // The same messages as a whole download in another folder.
    ThreadData fresh(m_work);
    ASSERT_TRUE(open(fresh, m_http, url, QStringLiteral("別\\園芸")));
    EXPECT_EQ(fresh.lastFetch(), Fetch::Replaced);
    EXPECT_EQ(texts(thread), texts(fresh));

    thread.download(true);
    EXPECT_TRUE(s_bbs->lastRequest().contains("If-Modified-Since:"));
    EXPECT_EQ(thread.lastFetch(), Fetch::Unchanged);

    ASSERT_TRUE(s_bbs->deleteMessage(board, key, 2));
    thread.download(true);
    EXPECT_EQ(thread.lastFetch(), Fetch::Replaced);
    EXPECT_EQ(thread.getMessageLoadedNum(), 44);
    int second = 2;
    EXPECT_EQ(thread.getOrgHeader(second), QStringLiteral("2 名前:あぼーん ：あぼーん"));
}

// A 5ch thread whose file left dat/: from the oyster file, the past-log page or today's page,
// with the same messages as its file gave; a page of no known form leaves the log as it was.
TEST_F(ThreadRangeSampleTest, DroppedFiveChThreadIsReadFromItsPastLog)
{
    struct Case {
        const char *key;
        const char *form;
        const char *lastPath;
    };
    const Case cases[] = {
        { "1103001200", "oyster", "http://egg.example.5ch.io/cook/oyster/1103/1103001200.dat" },
        { "1103001800", "pastlog", "http://egg.example.5ch.io/test/read.cgi/cook/1103001800/?v=pc" },
        { "1103002400", "article", "http://egg.example.5ch.io/test/read.cgi/cook/1103002400/?v=pc" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const QString key = QString::fromLatin1(c.key);
        const QString url = QStringLiteral("http://egg.example.5ch.io/test/read.cgi/cook/") + key;
        ThreadData before(m_work);
        ASSERT_TRUE(open(before, m_proxied, url, QStringLiteral("生活\\料理")));
        ASSERT_EQ(before.lastFetch(), Fetch::Replaced);
        EXPECT_TRUE(s_bbs->lastRequest().contains("Host: egg.example.5ch.io"));

        ASSERT_TRUE(s_bbs->archiveThread(QStringLiteral("cook"), key, QString::fromLatin1(c.form)));
        ThreadData after(m_work);
        ASSERT_TRUE(open(after, m_proxied, url, QStringLiteral("過去\\料理")));
        EXPECT_EQ(after.lastFetch(), Fetch::Replaced);
        EXPECT_TRUE(s_bbs->lastRequest().contains(QByteArray("Request: ") + c.lastPath + '\n'));
        EXPECT_EQ(texts(after), texts(before));
        // A 2ch-compatible server is asked for no past log.
        ThreadData plain(m_work);
        ASSERT_TRUE(open(plain, m_http, s_bbs->url(QStringLiteral("/test/read.cgi/cook/") + key),
            QStringLiteral("別\\料理")));
        EXPECT_EQ(plain.lastFetch(), Fetch::Failed);
    }

    // Maintenance pages in place of the file and the page: the log stays.
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("maintenance")));
    const QString url = QStringLiteral("http://egg.example.5ch.io/test/read.cgi/cook/1103002400");
    const QString log = m_work + QStringLiteral("/過去/料理/1103002400.log");
    const QByteArray kept = readBytes(log);
    ASSERT_FALSE(kept.isEmpty());
    ThreadData again(m_work);
    ASSERT_TRUE(open(again, m_proxied, url, QStringLiteral("過去\\料理")));
    EXPECT_EQ(again.lastFetch(), Fetch::Failed);
    EXPECT_EQ(readBytes(log), kept);
}

} // namespace
