// The HTTP client against answers that are cut off, dripped, endless or lie about their length.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "board/HttpClient.h"
#include "support/HostileHttpServer.h"
#include "support/PeakMemory.h"

#include <cstdio>
#include <functional>

namespace
{

using Answer = HostileHttpServer::Answer;
using Status = DownloadResult::Status;

// The same User-Agent the sample-service tests send.
const QString Agent = QStringLiteral("Monazilla/1.00 (Vere 2zu/2.03) ");

// Turns a status into its name, so EXPECT_STREQ failures print names rather than numbers. "?"
// covers any value outside the listed enumerators.
const char *statusName(Status status)
{
    switch (status) {
    case Status::None: return "None";
    case Status::Success: return "Success";
    case Status::Failed: return "Failed";
    case Status::HttpError: return "HttpError";
    case Status::Incomplete: return "Incomplete";
    case Status::TimedOut: return "TimedOut";
    case Status::Cancelled: return "Cancelled";
    case Status::TooLarge: return "TooLarge";
    }
    return "?";
}

class HttpLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the hostile server listening; otherwise nothing below means anything.
        ASSERT_TRUE(server.isListening());
        http.initialize(Agent, QString(), 5000, 5000, 5000);
    }
    // Replaces the client's limits with an overall deadline, a window in which at least minBytes
    // must arrive, and the body bound. The bound defaults to HttpClient::MaxBody.
    void setLimits(int deadlineMs, int windowMs, qint64 minBytes, qint64 maxBody = HttpClient::MaxBody)
    {
        http.setLimits(HttpClient::Limits { deadlineMs, windowMs, minBytes, maxBody });
    }
    QString get2(const QString &path)
    {
        QString location, nkf;
        // Fetches through get2 and checks afterwards that the client is idle with its progress
        // back at 0.
        const QString text = http.get2(server.url(path), QString(), location, nkf);
        EXPECT_FALSE(http.isDownloading());
        EXPECT_EQ(http.getProgress(), 0.0f);
        return text;
    }
    QByteArray htmlTxt() const
    {
        QFile file(work.filePath(QStringLiteral("html.txt")));
        // An empty array when no html.txt exists, which lets the abort test check that nothing was
        // written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Counts the ticks of a 1 ms timer while the test's download runs.
    int ticksDuring(const std::function<void()> &download)
    {
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        // The 1 ms interval makes ticks a count of event-loop turns; a download that blocked the
        // loop would leave it near zero.
        tick.start(1);
        download();
        return ticks;
    }
    Status status() const { return http.lastResult().status; }

    QTemporaryDir work;
    HostileHttpServer server;
    // Declared after work so that work's path exists when the client is built.
    HttpClient http { work.path() };
};

// Only a whole 2xx answer is a download; anything else gives nothing and leaves html.txt as the
// last whole page made it.
TEST_F(HttpLimitsTest, OnlyWholeSuccessfulAnswersAreDownloads)
{
    // Each line is 18 bytes, so the page is 3600 bytes, and half of it is 1800.
    const QByteArray page = QByteArray("<html>page</html>\n").repeated(200);
    Answer good;
    good.body = "good page";
    server.answer(QStringLiteral("/good"), good);
    ASSERT_EQ(get2(QStringLiteral("/good")), QStringLiteral("good page"));
    // Sets the reference html.txt that every failing row below must leave untouched.
    ASSERT_EQ(htmlTxt(), QByteArray("good page\r\n"));

    struct Row {
        const char *what;
        Answer answer;
        Status status;
        int httpStatus;
    };
    auto answer = [&](int status, qint64 length, qint64 send, Answer::End end) {
        Answer a;
        a.status = status;
        a.body = page;
        a.contentLength = length;
        a.sendBytes = send;
        a.end = end;
        return a;
    };
    const qint64 half = page.size() / 2;
    const Row rows[] = {
        { "half, then closed", answer(200, -1, half, Answer::End::Close), Status::Incomplete, 200 },
        { "half, then reset", answer(200, -1, half, Answer::End::Reset), Status::Incomplete, 200 },
        { "length beyond the body", answer(200, page.size() + 100, -1, Answer::End::Close), Status::Incomplete, 200 },
        { "server error", answer(500, -1, -1, Answer::End::Close), Status::HttpError, 500 },
        { "not found", answer(404, -1, -1, Answer::End::Close), Status::HttpError, 404 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        server.answer(QStringLiteral("/page"), row.answer);
        EXPECT_TRUE(get2(QStringLiteral("/page")).isEmpty());
        EXPECT_STREQ(statusName(status()), statusName(row.status));
        EXPECT_EQ(http.lastResult().httpStatus, row.httpStatus);
        // lastBytes also stays empty, so no part of a failed body is kept anywhere.
        EXPECT_TRUE(http.lastBytes().isEmpty());
        EXPECT_EQ(htmlTxt(), QByteArray("good page\r\n"));
    }

    // Without a length the end of the connection ends the body.
    server.answer(QStringLiteral("/page"), answer(200, -2, -1, Answer::End::Close));
    // The page is ASCII, so toLatin1 turns the text back into the exact bytes sent.
    EXPECT_EQ(get2(QStringLiteral("/page")).toLatin1(), page);
    EXPECT_STREQ(statusName(status()), "Success");
}

TEST_F(HttpLimitsTest, PostKeepsErrorPagesButNotCutOffAnswers)
{
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    Answer error;
    error.status = 403;
    error.body = "ERROR: posting refused";
    server.answer(QStringLiteral("/test/bbs.cgi"), error);
    // Unlike get2, post returns a whole error page's body while the status says HttpError.
    EXPECT_EQ(http.post(host, QStringLiteral("/test/bbs.cgi"), QString(), QStringLiteral("a=b")),
        QStringLiteral("ERROR: posting refused"));
    EXPECT_STREQ(statusName(status()), "HttpError");

    // The same 403 cut by a reset after 5 bytes gives nothing and Incomplete.
    error.sendBytes = 5;
    error.end = Answer::End::Reset;
    server.answer(QStringLiteral("/test/bbs.cgi"), error);
    EXPECT_TRUE(http.post(host, QStringLiteral("/test/bbs.cgi"), QString(), QStringLiteral("a=b")).isEmpty());
    EXPECT_STREQ(statusName(status()), "Incomplete");
}

// A server that drips keeps the download going only while each window brings the minimum.
TEST_F(HttpLimitsTest, DripsBelowTheMinimumRateOrPastTheDeadlineTimeOut)
{
    struct Row {
        const char *what;
        int dripBytes;
        int deadlineMs;
        Status status;
    };
    // Here the window is 150 ms and the minimum 1024 bytes. One byte every 10 ms brings about 15
    // bytes a window and times out. 2000 every 10 ms passes the rate, but 3000000 bytes at that
    // pace take about 15 s, so the 600 ms deadline ends it. 20000 a drip sends 200000 bytes in
    // about ten drips.
    const Row rows[] = {
        { "one byte a tick", 1, 60000, Status::TimedOut },
        { "fast enough, but endless", 2000, 600, Status::TimedOut },
        { "fast enough, and it ends", 20000, 60000, Status::Success },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        setLimits(row.deadlineMs, 150, 1024);
        Answer drip;
        drip.body = QByteArray(row.status == Status::Success ? 200000 : 3000000, 'x');
        drip.dripBytes = row.dripBytes;
        drip.dripMs = 10;
        server.answer(QStringLiteral("/drip"), drip);
        QElapsedTimer clock;
        clock.start();
        QString text;
        const int ticks = ticksDuring([&] { text = get2(QStringLiteral("/drip")); });
        EXPECT_STREQ(statusName(status()), statusName(row.status));
        EXPECT_EQ(text.size(), row.status == Status::Success ? drip.body.size() : 0);
        // Well under the 15 s that the endless row would need uncut.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_GT(ticks, 10) << "the event loop kept running";
    }
}

TEST_F(HttpLimitsTest, AbortGivesUpTheDownload)
{
    Answer drip;
    drip.body = QByteArray(1000000, 'x');
    drip.dripBytes = 100;
    server.answer(QStringLiteral("/drip"), drip);
    // The abort arrives while the drip is far from done, so the download must end as Cancelled.
    QTimer::singleShot(100, [this] { http.abort(); });
    EXPECT_TRUE(get2(QStringLiteral("/drip")).isEmpty());
    EXPECT_STREQ(statusName(status()), "Cancelled");
    EXPECT_TRUE(htmlTxt().isEmpty()) << "nothing was written";
}

// Reading stops at the bound: the reply is aborted, not drained, and memory stays near the bound.
TEST_F(HttpLimitsTest, BodiesPastTheBoundStopThere)
{
    constexpr qint64 Bound = 8 * 1024 * 1024;
    setLimits(60000, 15000, 1024, Bound);

    Answer lying;
    // The server hangs after 1000 bytes, and the expected status is TooLarge rather than TimedOut,
    // so the fetch must end by judging the declared length of 2^40 against the 8 MiB bound.
    lying.contentLength = qint64(1) << 40;
    lying.body = QByteArray(1000, 'x');
    lying.end = Answer::End::Hang;
    server.answer(QStringLiteral("/lying"), lying);
    EXPECT_TRUE(get2(QStringLiteral("/lying")).isEmpty());
    EXPECT_STREQ(statusName(status()), "TooLarge");

    Answer exact;
    // A body of exactly the bound is accepted, so the bound itself is allowed.
    exact.body = QByteArray(Bound, 'x');
    server.answer(QStringLiteral("/exact"), exact);
    EXPECT_EQ(get2(QStringLiteral("/exact")).size(), Bound);
    EXPECT_STREQ(statusName(status()), "Success");

    Answer endless;
    endless.endlessChunked = true;
    server.answer(QStringLiteral("/endless"), endless);
    // Memory growth is compared only when PeakMemory could be reset; otherwise it is printed and
    // not checked.
    const bool measured = PeakMemory::reset();
    const qint64 before = PeakMemory::currentKiB();
    QString text;
    // Taking the count before the request lets only this request's bytes be measured.
    const qint64 sentBefore = server.bodyBytesSent();
    const int ticks = ticksDuring([&] { text = get2(QStringLiteral("/endless")); });
    const qint64 growth = PeakMemory::peakKiB() - before;
    std::printf("endless chunked body, bound %lld KiB: peak memory growth %lld KiB, %lld KiB sent\n",
        static_cast<long long>(Bound / 1024), static_cast<long long>(growth),
        static_cast<long long>((server.bodyBytesSent() - sentBefore) / 1024));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_STREQ(statusName(status()), "TooLarge");
    EXPECT_LE(http.lastResult().received, Bound);
    // Fewer than 16 MiB sent shows the reply was aborted near the bound rather than read to an end
    // that never comes.
    EXPECT_LT(server.bodyBytesSent() - sentBefore, 2 * Bound) << "the reply was not drained";
    EXPECT_GT(ticks, 2) << "the event loop kept running";
    if (measured) {
        // Peak growth must stay below four times the bound, 32 MiB.
        EXPECT_LT(growth * 1024, 4 * Bound);
    }
}

// A compressed answer declares the compressed length: its progress never runs ahead of the body
// (it stays unknown, 0), and the body that arrives decompressed is whole, not cut to that length.
TEST_F(HttpLimitsTest, CompressedAnswersNeitherFillTheProgressEarlyNorCountAsCut)
{
    QByteArray plain;
    for (int i = 0; i < 4000; ++i)
        plain += "1000000001.dat<>" + QByteArray::number(i) + " (1)\n";
    Answer deflated;
    // qCompress puts a 4-byte length before its zlib stream; mid(4) drops it so the body is the
    // bare stream sent as deflate.
    deflated.body = qCompress(plain).mid(4); // a zlib stream, as "deflate" is sent
    deflated.headers = { "Content-Encoding: deflate" };
    deflated.dripBytes = 512;
    deflated.dripMs = 1;
    // The compressed size, which is what the declared length counts, is under a quarter of the
    // body that arrives.
    ASSERT_LT(deflated.body.size() * 4, plain.size());
    server.answer(QStringLiteral("/deflate"), deflated);

    float highest = 0.0f;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { highest = qMax(highest, http.getProgress()); });
    sample.start(1);
    EXPECT_EQ(get2(QStringLiteral("/deflate")).toLatin1(), plain);
    EXPECT_STREQ(statusName(status()), "Success");
    // A highest sample of 0 means progress stayed unknown for the whole download and never ran
    // ahead by using the compressed length.
    EXPECT_EQ(highest, 0.0f);
}

} // namespace
