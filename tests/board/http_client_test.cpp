// The HTTP client against the sample service on 127.0.0.1.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "base/Cp932.h"
#include "board/HttpClient.h"
#include "board/FileSizeLimit.h"
#include "support/SampleBbsSuite.h"

#include <unistd.h>

namespace {

// Returns true only when the file opened and every byte was written, so a short write shows up in
// the ASSERTs that call it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sent as the User-Agent. The first test looks for it verbatim, trailing space included, followed
// by a newline in the echoed headers.
const QString Agent = QStringLiteral("Monazilla/1.00 (Vere 2zu/2.03) ");
// Nothing listens on port 1 of the loopback.
const QString Refused = QStringLiteral("http://127.0.0.1:1/bbsmenu.html");

// Each test gets a fresh temporary work folder and a client rooted there, so html.txt and any
// leftovers belong to that test alone. The sample service is shared through the suite's s_bbs.
class HttpClientTest : public SampleBbsSuite {
protected:
    QTemporaryDir work;
    // Declared after work because members are built in declaration order, and the client needs
    // work's path when it is constructed.
    HttpClient http{work.path()};

    void SetUp() override
    {
        SampleBbsSuite::SetUp();
        // Skips client setup when the suite's own setup already failed fatally. The three numbers
        // are time limits; the stalled-server test lowers them to 300.
        if (HasFatalFailure())
            return;
        http.initialize(Agent, QString(), 5000, 5000, 5000);
    }
    // Wraps getBinary2 and checks that, whatever the outcome, the client is idle again with its
    // progress back at 0. location is filled only when a pointer is passed.
    QByteArray get(const QString &url, QString *location = nullptr)
    {
        QString where;
        const QByteArray body = http.getBinary2(url, QString(), where);
        if (location)
            *location = where;
        EXPECT_FALSE(http.isDownloading());
        EXPECT_EQ(http.getProgress(), 0.0f);
        return body;
    }
    // The body the service itself serves for path, used as the reference download.
    QByteArray expected(const QString &path) { return s_bbs->get(path).body; }
};


TEST_F(HttpClientTest, FetchesBytesAndSendsItsUserAgentAndReferer)
{
    const QString url = s_bbs->url(QStringLiteral("/bbsmenu.html"));
    QString location;
    const QByteArray body = http.getBinary2(url, QStringLiteral("http://ref.test/x"), location);
    // The service reports the last request's headers at /_control/last. Reading them right after
    // the fetch ties them to that request.
    const QString headers = QString::fromUtf8(s_bbs->get(QStringLiteral("/_control/last")).body);
    EXPECT_EQ(body, expected(QStringLiteral("/bbsmenu.html")));
    EXPECT_EQ(location, url);
    EXPECT_TRUE(headers.contains(QStringLiteral("User-Agent: ") + Agent + QLatin1Char('\n'))) << headers.toStdString();
    EXPECT_TRUE(headers.contains(QStringLiteral("Referer: http://ref.test/x\n"))) << headers.toStdString();
}

TEST_F(HttpClientTest, Get2DecodesAndKeepsTheLastPageInHtmlTxt)
{
    QString location, nkf;
    // For the menu page get2 gives nkf "s" and writes the decoded page to html.txt in the work
    // folder.
    const QString text = http.get2(s_bbs->boardMenuUrl(), QString(), location, nkf);
    EXPECT_EQ(nkf, QStringLiteral("s"));
    EXPECT_TRUE(text.contains(QStringLiteral("<TITLE>BBS MENU for 2ch</TITLE>")));
    EXPECT_TRUE(text.contains(QStringLiteral("まちＢＢＳ")));
    QFile html(work.filePath(QStringLiteral("html.txt")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // The file holds the text encoded back with Cp932 and ended with CR LF, so an equal file means
    // the whole page was kept.
    EXPECT_EQ(html.readAll(), Cp932::encode(text) + "\r\n");
    html.close();

    // A failed fetch leaves the last page that arrived.
    EXPECT_TRUE(http.get2(Refused, QString(), location, nkf).isEmpty());
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_EQ(html.readAll(), Cp932::encode(text) + "\r\n");
}

// html.txt is replaced whole: a write that fails part-way (a full disk, here a file-size limit)
// leaves the last page's text as it was, and no temporary file behind.
TEST_F(HttpClientTest, HtmlTxtIsNeverLeftCutOff)
{
    QString location, nkf;
    const QString html = work.filePath(QStringLiteral("html.txt"));
    ASSERT_TRUE(writeFile(html, "old page\r\n"));
    {
        // The limit lasts only for this block, so reading the file back afterwards is not bound by
        // it. The ASSERT_GT proves the new page is larger than the limit, so writing it must have
        // failed.
        FileSizeLimit limit(256);
        ASSERT_TRUE(limit.active());
        const QString text = http.get2(s_bbs->boardMenuUrl(), QString(), location, nkf);
        ASSERT_GT(Cp932::encode(text).size(), 256);
    }
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old page\r\n"));
    // Only html.txt may remain, hidden files included, so a temporary file left by the failed
    // write would appear in this list.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("html.txt")});
}

// A link named html.txt is replaced by a plain file; what it led to is never written.
TEST_F(HttpClientTest, HtmlTxtNeverWritesThroughALink)
{
    // The link target lives in a separate temporary folder. A symbolic link and then a hard link
    // are placed at the same html.txt path.
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeFile(target, "keep"));
    QFile keep(target);
    const QString html = work.filePath(QStringLiteral("html.txt"));
    for (const bool symbolic : { true, false }) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        // Removing first lets each round create its own link; on the first round there is no file
        // yet.
        QFile::remove(html);
        if (symbolic)
            ASSERT_TRUE(QFile::link(target, html));
        else
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(html).constData()), 0);
        QString location, nkf;
        const QString text = http.get2(s_bbs->boardMenuUrl(), QString(), location, nkf);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(QFileInfo(html).isSymLink());
        QFile written(html);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), Cp932::encode(text) + "\r\n");
        ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
        EXPECT_EQ(keep.readAll(), QByteArray("keep"));
        keep.close();
    }
}

// Only a whole 2xx answer is a download; the result says what became of the others.
TEST_F(HttpClientTest, FailuresGiveNothingAndSayWhy)
{
    using Status = DownloadResult::Status;
    // Each mode makes the service misbehave in a named way. The table pairs it with the status and
    // HTTP code that lastResult must hold afterwards.
    const QByteArray menu = expected(QStringLiteral("/bbsmenu.html"));
    const QString url = s_bbs->boardMenuUrl();
    struct Case {
        const char *mode;
        Status status;
        int httpStatus;
    };
    const Case cases[] = {
        {"empty", Status::Success, 200},        {"short", Status::Incomplete, 200},
        {"badlength", Status::Success, 200},    {"reset", Status::Incomplete, 200},
        {"notfound", Status::HttpError, 404},   {"error", Status::HttpError, 500},
        {"redirectloop", Status::Failed, 302},  {"slow", Status::Success, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(s_bbs->setMode(QString::fromLatin1(c.mode), QString(), 5));
        const QByteArray body = get(url);
        EXPECT_EQ(int(http.lastResult().status), int(c.status));
        EXPECT_EQ(http.lastResult().httpStatus, c.httpStatus);
        // Only a success other than "empty" should return the whole menu. "empty" succeeds with no
        // body, while "badlength" and "slow" still deliver all of it.
        const bool whole = c.status == Status::Success && QByteArray(c.mode) != "empty";
        EXPECT_EQ(body, whole ? menu : QByteArray());
    }
    // A refused connection and an address that cannot be parsed both end as Failed with an empty
    // body.
    EXPECT_TRUE(get(Refused).isEmpty());
    EXPECT_EQ(int(http.lastResult().status), int(Status::Failed));
    EXPECT_TRUE(get(QStringLiteral("not an address")).isEmpty());
    EXPECT_EQ(int(http.lastResult().status), int(Status::Failed));
}

TEST_F(HttpClientTest, StalledServerEndsAtTheTimeOut)
{
    // Lowers all three limits to 300 against a server that never answers. The 5000 ms bound on
    // elapsed time shows the lowered limits ended the request.
    http.initialize(Agent, QString(), 300, 300, 300);
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("hang")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(get(s_bbs->boardMenuUrl()).isEmpty());
    EXPECT_EQ(int(http.lastResult().status), int(DownloadResult::Status::TimedOut));
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(HttpClientTest, RedirectIsFollowedAndReportedWithTheFragment)
{
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("redirect")));
    QString location;
    // The reported location is the redirect target with the request's fragment carried onto it.
    const QByteArray body = get(s_bbs->boardMenuUrl() + QStringLiteral("#top"), &location);
    EXPECT_EQ(body, expected(QStringLiteral("/bbsmenu.html")));
    EXPECT_EQ(location, s_bbs->boardMenuUrl() + QStringLiteral("?r=1#top"));
}

TEST_F(HttpClientTest, ReplyLargerThanTheBoundFails)
{
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("huge")));
    EXPECT_TRUE(get(s_bbs->boardMenuUrl()).isEmpty());
    EXPECT_EQ(int(http.lastResult().status), int(DownloadResult::Status::TooLarge));
}

TEST_F(HttpClientTest, UserInterfaceRunsAndProgressMovesDuringADownload)
{
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("slow"), QString(), 20));
    // The 5 ms timer only fires while getBinary2 keeps the event loop running. More than 3 ticks
    // proves that it does, and the samples catch isDownloading true and progress within (0, 1] at
    // some point.
    int ticks = 0;
    float progress = 0;
    bool downloading = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        progress = qMax(progress, http.getProgress());
        downloading = downloading || http.isDownloading();
    });
    timer.start(5);
    EXPECT_EQ(get(s_bbs->boardMenuUrl()), expected(QStringLiteral("/bbsmenu.html")));
    EXPECT_GT(ticks, 3);
    EXPECT_TRUE(downloading);
    EXPECT_GT(progress, 0.0f);
    EXPECT_LE(progress, 1.0f);
}

TEST_F(HttpClientTest, AbortEndsTheRequestUnderWay)
{
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("hang")));
    // The abort comes from inside the event loop while the request waits, and must end it as
    // Cancelled well before the 5000 limits.
    QTimer::singleShot(50, [this] { http.abort(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(get(s_bbs->boardMenuUrl()).isEmpty());
    EXPECT_EQ(int(http.lastResult().status), int(DownloadResult::Status::Cancelled));
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST_F(HttpClientTest, ProxyFromTheSettingsCarriesTheRequest)
{
    // The sample service answers a proxy request for any host with its own pages.
    http.initialize(Agent, QStringLiteral("127.0.0.1:%1").arg(s_bbs->port()), 5000, 5000, 5000);
    // The proxy is the service itself, so the .invalid host never has to resolve. The request line
    // it records shows the absolute URL the client sent.
    const QByteArray body = get(QStringLiteral("http://board-menu.invalid/bbsmenu.html"));
    EXPECT_TRUE(body.contains("BBS MENU for 2ch"));
    const QString headers = QString::fromUtf8(s_bbs->get(QStringLiteral("/_control/last")).body);
    EXPECT_TRUE(headers.contains(QStringLiteral("Request: http://board-menu.invalid/bbsmenu.html"))) << headers.toStdString();

    // Any scheme is spoken as HTTP: ftp on port 21, an explicit port kept.
    struct Case {
        const char *url;
        const char *request;
    };
    // The ftp address gains port 21 and is sent as http. The upper-case scheme is lowered and the
    // fragment dropped; the newline in the expected text shows nothing follows the path.
    const Case cases[] = {
        {"ftp://files.invalid/bbsmenu.html", "Request: http://files.invalid:21/bbsmenu.html"},
        {"HTTP://a.invalid:8080/bbsmenu.html#x", "Request: http://a.invalid:8080/bbsmenu.html\n"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(get(QString::fromLatin1(c.url)).isEmpty()) << c.url;
        const QString last = QString::fromUtf8(s_bbs->get(QStringLiteral("/_control/last")).body);
        EXPECT_TRUE(last.contains(QString::fromLatin1(c.request))) << last.toStdString();
    }
}

TEST_F(HttpClientTest, PostSendsTheFormAndDecodesTheAnswer)
{
    // A form posted to the service's cgi path gives a non-empty decoded answer and leaves the
    // client idle. The same call against refused port 1 gives empty text.
    const QString answer = http.post(QStringLiteral("127.0.0.1:%1").arg(s_bbs->port()), QStringLiteral("/test/bbs.cgi"),
                                     QString(), QStringLiteral("bbs=news&MESSAGE=%82%A0"));
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_FALSE(http.isDownloading());
    EXPECT_TRUE(http.post(QStringLiteral("127.0.0.1:1"), QStringLiteral("/x"), QString(), QStringLiteral("a=b")).isEmpty());
}

TEST(HttpFileScheme, ReadsTheFileOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.txt"));
    ASSERT_TRUE(writeFile(path, "\x82\xa0 bytes"));
    HttpClient http(dir.path());
    QString location;
    // A file URL returns the file's bytes undecoded, and a missing file gives an empty array.
    EXPECT_EQ(http.getBinary2(QStringLiteral("file://") + path, QString(), location), QByteArray("\x82\xa0 bytes"));
    EXPECT_TRUE(http.getBinary2(QStringLiteral("file://") + path + QStringLiteral(".missing"), QString(), location).isEmpty());
    // A relative name is relative to the working folder, not to the folder the program was started in.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("sub/menu.html")), "menu"));
    // Makes sure the relative reads below cannot pass by chance through the process's current
    // folder.
    ASSERT_NE(QDir::currentPath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(http.getBinary2(QStringLiteral("file://page.txt"), QString(), location), QByteArray("\x82\xa0 bytes"));
    EXPECT_EQ(http.getBinary2(QStringLiteral("file://sub/menu.html"), QString(), location), QByteArray("menu"));
}

} // namespace
