// Threads opened from the bundled sample service over loopback HTTP with the real client.
#include "board/HttpClient.h"
#include "board/ThreadTestSupport.h"
#include "support/HostileHttpServer.h"
#include "support/SampleBbsSuite.h"

#include <memory>

namespace
{

// SetUp chains its steps: a real HTTP client, settings and configuration in a temporary folder,
// and a board list whose menu comes from the loopback sample service. Each step uses the one
// before it.
class ThreadDataHttpTest : public SampleBbsSuite
{
protected:
    void SetUp() override
    {
        SampleBbsSuite::SetUp();
        // Stops early when the base setup failed fatally, because s_bbs and the temporary folder
        // may then be unusable.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_work = m_dir.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        // The settings file lives in the per-test temporary folder, so every test starts from
        // settings of its own.
        m_qsettings = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
        m_config = std::make_unique<ConfigStore>(*m_qsettings);
        m_http = std::make_unique<HttpClient>(m_work);
        m_http->initialize(
            QStringLiteral("Monazilla/1.00 (Vere 2zu/2.03) "), QString(), 10000, 10000, 10000);
        m_boards = std::make_unique<BoardList>(*m_config, m_work);
        // Points the board list at the sample service's menu, so board lookups for read.cgi
        // addresses resolve to loopback.
        m_boards->setBoardListUrlOverride(s_bbs->boardMenuUrl());
        QString error;
        bool offline = false;
        // initialize must return 1 here. On failure, the error text it filled in is printed with
        // the assertion.
        ASSERT_EQ(m_boards->initialize(*m_http, error, offline), 1) << error.toStdString();
        m_thread = std::make_unique<ThreadData>(m_work);
    }

    // Builds a read.cgi address on the sample service, for example
    // "/test/read.cgi/cook/1103000001".
    QString threadUrl(const QString &board, const QString &key) const
    {
        return s_bbs->url(QStringLiteral("/test/read.cgi/") + board + QLatin1Char('/') + key);
    }
    // Opens with the title "t". With offline set, only the stored log is read, as the reopening in
    // the first test relies on.
    bool open(const QString &board, const QString &key, const QString &folder, int current_max, bool offline)
    {
        return m_thread->initialize(*m_boards, *m_http, QStringLiteral("t"), threadUrl(board, key), folder,
            current_max, m_settings, offline);
    }
    // Copies the folder first because QString::replace changes it in place. For example, "趣味\\鉄道"
    // with key 1106000600 gives "<work>/趣味/鉄道/1106000600.log".
    QString logPath(const QString &folder, const QString &key) const
    {
        QString relative = folder;
        return m_work + QLatin1Char('/') + relative.replace(QLatin1Char('\\'), QLatin1Char('/'))
            + QLatin1Char('/') + key + QStringLiteral(".log");
    }
    // A missing file reads as empty bytes, so a deleted log would not compare equal to a non-empty
    // `before`.
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_work;
    std::unique_ptr<QSettings> m_qsettings;
    std::unique_ptr<ConfigStore> m_config;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<BoardList> m_boards;
    MapSettings m_settings;
    std::unique_ptr<ThreadData> m_thread;
};

// The 1000-message thread must be fetched whole and logged one line per message. Messages 1, 500
// and 1000 must then read the same after an offline reopening from the log alone.
TEST_F(ThreadDataHttpTest, ThousandMessageThreadIsDownloadedLoggedAndReadBackOffline)
{
    const QString folder = QStringLiteral("趣味\\鉄道");
    ASSERT_TRUE(open(QStringLiteral("train"), QStringLiteral("1106000600"), folder, 1000, false));
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 1000);
    EXPECT_EQ(m_thread->getMessageMaxNum(), 1000);
    QStringList log;
    ASSERT_TRUE(LineFile::readLines(logPath(folder, QStringLiteral("1106000600")), log));
    EXPECT_EQ(log.size(), 1000);
    QStringList texts;
    for (int n : { 1, 500, 1000 })
        texts << m_thread->getAllReadMessage(n);

    ASSERT_TRUE(open(QStringLiteral("train"), QStringLiteral("1106000600"), folder, 1000, true));
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 1000);
    EXPECT_EQ((QStringList { m_thread->getAllReadMessage(1), m_thread->getAllReadMessage(500),
                  m_thread->getAllReadMessage(1000) }),
        texts);
}

// Message 9 is deleted and shows the deleted header. Message 10 keeps its trip and an escaped "<"
// as "&lt;", without escaping it twice into "&amp;". Links in message 11 keep only their text, and
// message 12 shows no ID label.
TEST_F(ThreadDataHttpTest, SampleThreadFieldsConvert)
{
    ASSERT_TRUE(
        open(QStringLiteral("cook"), QStringLiteral("1103000001"), QStringLiteral("生活\\料理"), 16, false));
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 16);
    int deleted = 9;
    EXPECT_EQ(m_thread->getOrgHeader(deleted), QStringLiteral("9 名前:あぼーん ：あぼーん"));
    const QString tenth = m_thread->getAllReadMessage(10);
    EXPECT_TRUE(tenth.contains(QStringLiteral("料理番◆Ck3Rt9Qp2"))) << tenth.toStdString();
    EXPECT_TRUE(tenth.contains(QStringLiteral("&lt;"))) << tenth.toStdString();
    EXPECT_FALSE(tenth.contains(QStringLiteral("&amp;"))) << tenth.toStdString();
    EXPECT_FALSE(m_thread->getAllReadMessage(11).contains(QStringLiteral("<a ")))
        << "links keep only their text";
    EXPECT_FALSE(m_thread->getAllReadMessage(12).contains(QStringLiteral("ID：")));
}

// Failure switches of the service: none of them replaces the stored log.
TEST_F(ThreadDataHttpTest, FailingServerLeavesTheLogAsItWas)
{
    const QString folder = QStringLiteral("生活\\料理");
    const QString key = QStringLiteral("1103000001");
    ASSERT_TRUE(open(QStringLiteral("cook"), key, folder, 16, false));
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 16);
    const QByteArray before = readBytes(logPath(folder, key));
    ASSERT_FALSE(before.isEmpty());

    // Every failure mode the service offers must still let the opening succeed, from the log, with
    // all 16 messages and unchanged log bytes.
    for (const char *mode : { "maintenance", "empty", "error", "notfound" }) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(s_bbs->setMode(QString::fromLatin1(mode)));
        ASSERT_TRUE(open(QStringLiteral("cook"), key, folder, 16, false));
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 16);
        EXPECT_EQ(readBytes(logPath(folder, key)), before);
    }
    // Replies cut off (shorter than their announced length, or reset half-way) are failures.
    for (const char *mode : { "short", "reset" }) {
        SCOPED_TRACE(mode);
        // Truncated or reset replies must also be reported as Failed, not taken as a shorter but
        // complete thread.
        ASSERT_TRUE(s_bbs->setMode(QString::fromLatin1(mode)));
        ASSERT_TRUE(open(QStringLiteral("cook"), key, folder, 16, false));
        EXPECT_EQ(int(m_thread->lastFetch()), int(ThreadData::Fetch::Failed));
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 16);
        EXPECT_EQ(readBytes(logPath(folder, key)), before);
    }
}

// The connection reset half-way through the 1,000-message thread, at opening and at reload.
TEST_F(ThreadDataHttpTest, ResetHalfWayKeepsTheThousandMessageLog)
{
    const QString folder = QStringLiteral("趣味\\鉄道");
    const QString key = QStringLiteral("1106000600");
    ASSERT_TRUE(open(QStringLiteral("train"), key, folder, 1000, false));
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 1000);
    // setIndex changes only the memory, and saveIndex writes position 700 to the index. The later
    // reopening must find it there.
    m_thread->setIndex(700);
    m_thread->saveIndex();
    const QByteArray before = readBytes(logPath(folder, key));

    // The reset applies only to paths under "/train/dat/", so both the reload and the reopening
    // hit it. Neither may lose the log, the 1000 loaded messages or the read position.
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("reset"), QStringLiteral("/train/dat/")));
    m_thread->download(true);
    EXPECT_EQ(int(m_thread->lastFetch()), int(ThreadData::Fetch::Failed));
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 1000);
    ASSERT_TRUE(open(QStringLiteral("train"), key, folder, 1000, false));
    EXPECT_EQ(int(m_thread->lastFetch()), int(ThreadData::Fetch::Failed));
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 1000);
    EXPECT_EQ(m_thread->getMessageCurrentNum(), 700);
    EXPECT_EQ(readBytes(logPath(folder, key)), before);
}

// Each case opens a thread on the headline board and checks where the opening ends and how many
// messages the final thread has. A chain of two headline threads is followed to its end.
TEST_F(ThreadDataHttpTest, HeadlineThreadsLeadToTheLinkedThread)
{
    struct Case {
        const char *what;
        QString key;
        QString url; // where the opening ends
        int loaded;
    };
    const QString headline = QStringLiteral("headline");
    const QString flash = QStringLiteral("flash");
    const QList<Case> cases {
        { "link with a final slash", QStringLiteral("1111000001"),
            threadUrl(QStringLiteral("weather"), QStringLiteral("1105000600")), 37 },
        { "no link", QStringLiteral("1111000004"), threadUrl(headline, QStringLiteral("1111000004")), 2 },
        { "chain of two headline threads", QStringLiteral("1111000005"),
            threadUrl(QStringLiteral("train"), QStringLiteral("1106001800")), 24 },
    };
    const QString folder = QStringLiteral("ニュース\\ニュースheadline");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open(headline, c.key, folder, 2, false));
        EXPECT_EQ(m_thread->threadUrl(), c.url);
        EXPECT_EQ(m_thread->getMessageLoadedNum(), c.loaded);
    }
    // The followed thread's log is stored in the headline board's folder, not in the folder of the
    // board it links to.
    EXPECT_TRUE(QFileInfo::exists(logPath(folder, QStringLiteral("1105000600"))));

    // 1112000002 and 1112000003 link to each other.
    ASSERT_TRUE(
        open(flash, QStringLiteral("1112000002"), QStringLiteral("ニュース\\速報headline"), 2, false));
    // Each of the two threads links to the other. Opening 1112000002 follows the link to
    // 1112000003 and stops there, because its link leads back to an address already seen.
    EXPECT_EQ(m_thread->threadUrl(), threadUrl(flash, QStringLiteral("1112000003")));
}

// Answers of a hostile server: half a thread then silence, and a redirect to another port
// serving a three-line file. Neither replaces a 50-message log.
class ThreadDataHostileTest : public ThreadFixture
{
protected:
    // The real client gets short timeouts and tight limits, so the stalled answer ends in failure
    // instead of blocking the test.
    void SetUp() override
    {
        ThreadFixture::SetUp();
        ASSERT_TRUE(m_server.isListening());
        m_real.initialize(QStringLiteral("agent"), QString(), 5000, 5000, 5000);
        m_real.setLimits(HttpClient::Limits { 10000, 100, 1024, HttpClient::MaxBody });
    }
    QString url() const { return m_server.url(QStringLiteral("/test/read.cgi/cook/") + Key); }
    bool openReal()
    {
        return m_thread->initialize(*m_boards, m_real, QStringLiteral("t"), url(), Folder, 50, m_settings, false);
    }
    // Serves the answer at the dat path of the cook board, which is where a read.cgi address of
    // that board is fetched from.
    void serve(const HostileHttpServer::Answer &answer)
    {
        m_server.answer(QStringLiteral("/cook/dat/") + Key + QStringLiteral(".dat"), answer);
    }
    // A thread of `lines` messages, encoded as Cp932 bytes.
    static HostileHttpServer::Answer thread(int lines)
    {
        HostileHttpServer::Answer a;
        a.body = Cp932::encode(datFile(lines));
        return a;
    }

    static inline const QString Key = QStringLiteral("1000000001");
    HostileHttpServer m_server;
    HostileHttpServer m_other;
    // Initialized with m_work from the base fixture, which is constructed before this class's
    // members.
    HttpClient m_real { m_work };
};

TEST_F(ThreadDataHostileTest, HalfAThreadThenSilenceOrARedirectToThreeLinesKeepTheLog)
{
    serve(thread(50));
    ASSERT_TRUE(openReal());
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 50);
    const QByteArray before = readBytes(logPath(Key));

    // Sends half of a 50-message file and then goes silent, so the client's time limit must end
    // the download.
    HostileHttpServer::Answer stalled = thread(50);
    stalled.sendBytes = stalled.body.size() / 2;
    stalled.end = HostileHttpServer::Answer::End::Hang;
    // The redirect answer sends the client to another server holding a 3-message file. That file
    // is valid but shorter than the 50-line log.
    m_other.answer(QStringLiteral("/three.dat"), thread(3));
    HostileHttpServer::Answer moved;
    moved.status = 302;
    moved.headers = { "Location: " + m_other.url(QStringLiteral("/three.dat")).toLatin1() };
    for (const auto &[what, answer] : { std::pair { "half, then silence", stalled }, std::pair { "moved", moved } }) {
        SCOPED_TRACE(what);
        serve(answer);
        ASSERT_TRUE(openReal());
        EXPECT_EQ(int(m_thread->lastFetch()), int(ThreadData::Fetch::Failed));
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 50);
        EXPECT_EQ(readBytes(logPath(Key)), before);
    }
    // The last download succeeded, so the redirect was followed and the three lines arrived. The
    // log was kept because the file was shorter than the log, not because of a transport error.
    EXPECT_EQ(int(m_real.lastResult().status), int(DownloadResult::Status::Success)) << "the redirect was followed";
}

} // namespace
