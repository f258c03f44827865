// Today's menu, boards and threads over https against the sample service's https server, whose
// test certificate only these tests trust; the program checks certificates as always.
#include "base/ConfigStore.h"
#include "board/BoardList.h"
#include "board/BookmarkList.h"
#include "board/HttpClient.h"
#include "board/ThreadData.h"
#include "board/ThreadList.h"
#include "board/ThreadTestSupport.h"
#include "support/SampleBbs.h"
#include "support/TestCertificate.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class HttpsServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_cert = std::make_unique<TestCertificate>();
        if (s_cert->isValid())
            s_bbs = std::make_unique<SampleBbs>(s_cert->certPath(), s_cert->keyPath());
    }
    static void TearDownTestSuite()
    {
        s_bbs.reset();
        s_cert.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_cert->isValid()) << "openssl could not make a certificate";
        ASSERT_TRUE(s_bbs && s_bbs->isRunning() && s_bbs->httpsPort() > 0);
        ASSERT_TRUE(s_bbs->setMode(QStringLiteral("normal")));
        m_http.initialize(QStringLiteral("Monazilla/1.00 Talvoro/test"), QString(), 10000, 10000, 10000);
        m_config->setValue(QStringLiteral("Config/BoardListUrl"), https(QStringLiteral("/today/bbsmenu.html")));
        m_bookmarks.initialize();
    }

    static QString https(const QString &path) { return s_bbs->httpsBaseUrl() + path; }
    // The last request the https server answered (its control page is read over https too).
    static QByteArray lastHttpsRequest()
    {
        return s_bbs->get(https(QStringLiteral("/_control/last"))).body;
    }
    // The board named `name` in the list: its category and number; (0, 0) when there is none.
    static std::pair<int, int> findBoard(const BoardList &list, const QString &name)
    {
        for (int c = 1; c <= list.getCategoryNum(); ++c) {
            for (int b = 1; b <= list.getBoardNum(c); ++b) {
                if (list.getBoardName(c, b) == name)
                    return { c, b };
            }
        }
        return { 0, 0 };
    }

    static inline std::unique_ptr<TestCertificate> s_cert;
    static inline std::unique_ptr<SampleBbs> s_bbs;

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_qsettings = std::make_unique<QSettings>(
        m_dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
    std::unique_ptr<ConfigStore> m_config = std::make_unique<ConfigStore>(*m_qsettings);
    HttpClient m_http { m_dir.path() };
    BookmarkList m_bookmarks { m_dir.path() };
    MapSettings m_settings;
};

// Without the test's trust an https address of the service is a failed download, with it the
// page arrives: certificate checks are on.
TEST_F(HttpsServiceTest, CertificatesAreChecked)
{
    QString location;
    QString nkf;
    {
        // A client of its own: Qt keeps a connection whose handshake failed for the next request.
        HttpClient untrusting(m_dir.path());
        untrusting.initialize(QStringLiteral("agent"), QString(), 10000, 10000, 10000);
        EXPECT_TRUE(untrusting.get2(https(QStringLiteral("/today/bbsmenu.html")), QString(), location, nkf).isEmpty());
        EXPECT_EQ(untrusting.lastResult().status, DownloadResult::Status::Failed);
    }

    const TestCertificate::Trust trust(s_cert->certificate());
    EXPECT_TRUE(m_http.get2(https(QStringLiteral("/today/bbsmenu.html")), QString(), location, nkf)
                    .contains(QStringLiteral("BBS MENU for 5ch"))) << m_http.lastError().toStdString();
    EXPECT_EQ(location, https(QStringLiteral("/today/bbsmenu.html")));
}

// From today's menu to a board to a thread, every request over https.
TEST_F(HttpsServiceTest, MenuBoardAndThread)
{
    const TestCertificate::Trust trust(s_cert->certificate());
    BoardList boards(*m_config, m_dir.path());
    QString error;
    bool offline = false;
    ASSERT_EQ(boards.initialize(m_http, error, offline), 1) << error.toStdString();
    for (int t = 1; t <= boards.getAllBoardNum(); ++t) {
        const int c = boards.getCategoryIdx(t);
        EXPECT_TRUE(boards.getBoardUrl(c, boards.getBoardIdx(t)).startsWith(s_bbs->httpsBaseUrl() + QLatin1Char('/')))
            << boards.getCategoryBoard(t).toStdString();
    }
    // 料理 is written "//host/cook/" in the menu: it takes the menu's https.
    const auto [category, board] = findBoard(boards, QStringLiteral("料理"));
    ASSERT_GT(category, 0);
    ASSERT_EQ(boards.getBoardUrl(category, board), https(QStringLiteral("/cook/")));

    ThreadList threads(m_dir.path());
    const QString folder = boards.getCategory(category) + QStringLiteral("\\料理");
    ASSERT_TRUE(threads.initialize(m_http, boards.getBoardUrl(category, board), folder, m_bookmarks, false));
    EXPECT_TRUE(lastHttpsRequest().contains("Request: /cook/subject.txt\n"));
    ASSERT_EQ(threads.getThreadNum(), 7);
    EXPECT_EQ(threads.threadUrl(1), https(QStringLiteral("/test/read.cgi/cook/1103000001")));

    ThreadData thread(m_dir.path());
    ASSERT_TRUE(thread.initialize(boards, m_http, threads.getThreadName(1), threads.threadUrl(1), folder,
                                    threads.getMessageNum(1), m_settings, false));
    EXPECT_EQ(thread.lastFetch(), ThreadData::Fetch::Replaced);
    EXPECT_EQ(thread.getMessageLoadedNum(), 16);
    EXPECT_TRUE(lastHttpsRequest().contains("Request: /cook/dat/1103000001.dat\n"));
    EXPECT_TRUE(lastHttpsRequest().contains("User-Agent: Monazilla/1.00 Talvoro/test\n"));
}

// A board whose list answers from another host moved there: its threads follow it, its folder
// (and the logs in it) stays.
TEST_F(HttpsServiceTest, MovedBoardIsFollowed)
{
    const TestCertificate::Trust trust(s_cert->certificate());
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("moved"), QStringLiteral("/cook/subject.txt")));
    const QString moved = QStringLiteral("https://localhost:%1/cook/").arg(s_bbs->httpsPort());
    BoardList boards(*m_config, m_dir.path());
    ThreadList threads(m_dir.path());
    ASSERT_TRUE(threads.initialize(m_http, https(QStringLiteral("/cook/")), QStringLiteral("生活\\料理"), m_bookmarks,
                                     false));
    EXPECT_EQ(threads.movedBoardUrl(), moved);
    EXPECT_EQ(threads.threadUrl(1), QStringLiteral("https://localhost:%1/test/read.cgi/cook/1103000001")
                                            .arg(s_bbs->httpsPort()));
    ThreadData thread(m_dir.path());
    ASSERT_TRUE(thread.initialize(boards, m_http, threads.getThreadName(1), threads.threadUrl(1),
                                    QStringLiteral("生活\\料理"), threads.getMessageNum(1), m_settings, false));
    EXPECT_EQ(thread.getMessageLoadedNum(), 16);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("生活/料理/1103000001.log"))));
}

// A post goes to the address it is given, https included.
TEST_F(HttpsServiceTest, PostKeepsTheScheme)
{
    const TestCertificate::Trust trust(s_cert->certificate());
    const QString answer = m_http.postTo(https(QStringLiteral("/test/none.cgi")), QString(), QStringLiteral("a=b"));
    EXPECT_TRUE(answer.contains(QStringLiteral("404 Not Found")));
    EXPECT_EQ(m_http.lastResult().httpStatus, 404);
    EXPECT_TRUE(m_http.postTo(QStringLiteral("file:///etc/passwd"), QString(), QStringLiteral("a=b")).isEmpty());
}

} // namespace
