// The voice menu started from today's menu over https (the sample service's https server with a
// certificate only this test trusts): a category, a board and a thread, as the user reaches them,
// and a reload that asks only for the new messages.
#include <gtest/gtest.h>

#include "support/SampleBbs.h"
#include "support/TestCertificate.h"
#include "support/VoiceMenuHarness.h"

namespace {

TEST(VoiceMenuHttps, FromTodaysMenuToAThread)
{
    const TestCertificate cert;
    ASSERT_TRUE(cert.isValid()) << "openssl could not make a certificate";
    const SampleBbs bbs(cert.certPath(), cert.keyPath());
    ASSERT_TRUE(bbs.isRunning() && bbs.httpsPort() > 0);
    const TestCertificate::Trust trust(cert.certificate());

    VoiceMenuHarness h;
    HttpClient real{h.dir.path()};
    h.http = &real;
    h.settings->store().setValue(QStringLiteral("Config/BoardListUrl"),
                                 bbs.httpsBaseUrl() + QStringLiteral("/today/bbsmenu.html"));
    ASSERT_TRUE(h.start());
    VoiceMenu &m = *h.menu;
    ASSERT_TRUE(m.getOnline());

    const auto enterItem = [&](const QString &text) {
        for (int i = 1; i <= m.getItemNum(); ++i) {
            if (m.getItem(i).contains(text)) {
                m.select(i, true);
                m.enter();
                return true;
            }
        }
        return false;
    };
    m.jumpCategory();
    ASSERT_TRUE(enterItem(QStringLiteral("生活")));
    ASSERT_TRUE(enterItem(QStringLiteral("料理")));
    ASSERT_EQ(m.getMenuNo(), 34);
    bool machi = true;
    EXPECT_EQ(m.getBoardUrl(machi), bbs.httpsBaseUrl() + QStringLiteral("/cook/"));
    EXPECT_EQ(m.getItemNum(), 7);
    ASSERT_TRUE(enterItem(QStringLiteral("【総合】料理の質問と雑談スレ")));
    ASSERT_EQ(m.getMenuNo(), 35);
    EXPECT_EQ(h.last(), QStringLiteral("メッセージ数は16です。"));
    EXPECT_EQ(m.threadUrl(machi), bbs.httpsBaseUrl() + QStringLiteral("/test/read.cgi/cook/1103000001"));

    // Five new messages: the reload over https asks for what follows the bytes held.
    ASSERT_TRUE(bbs.addMessages(QStringLiteral("cook"), QStringLiteral("1103000001"), 5));
    m.reload(true);
    const QByteArray reload = bbs.get(bbs.httpsBaseUrl() + QStringLiteral("/_control/last")).body;
    EXPECT_TRUE(reload.contains("Request: /cook/dat/1103000001.dat\n")) << reload.constData();
    EXPECT_TRUE(reload.contains("\nRange: bytes=")) << reload.constData();
    EXPECT_EQ(m.tdata().getMessageLoadedNum(), 21);
    EXPECT_EQ(m.tdata().lastFetch(), ThreadData::Fetch::Appended);
}

} // namespace
