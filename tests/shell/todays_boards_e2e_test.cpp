// Today's boards through the real window: the sample service in today's forms, keys, transcript.
#include <QRegularExpression>

#include "MainWindowE2E.h"
#include "support/TestCertificate.h"

namespace {

class TodaysBoardsE2E : public MainWindowE2E {
protected:
    // Lets the thread be read to its end; the numbers of the messages heard from transcript line
    // `from` on (each message starts with its number, spoken alone).
    QList<int> readToTheEnd(qsizetype from)
    {
        for (int i = 0; i < 4000 && lastSpoken() != QStringLiteral("読み上げ完了"); ++i) {
            app->mainLoop()->timerReadTick();
            settle();
        }
        QList<int> numbers;
        static const QRegularExpression header(QStringLiteral("^([0-9]+)$"));
        for (const QString &line : transcriptLines(transcript).mid(from)) {
            const QRegularExpressionMatch m = header.match(line);
            if (m.hasMatch())
                numbers << m.captured(1).toInt();
        }
        return numbers;
    }

    static QList<int> numbersFrom(int first, int last)
    {
        QList<int> numbers;
        for (int n = first; n <= last; ++n)
            numbers << n;
        return numbers;
    }

    qsizetype spokenCount() const { return transcriptLines(transcript).size(); }

    // From the greeting to the 料理 board's thread menu, by keys.
    void toTheCookingBoard()
    {
        key(Qt::Key_C);
        select(QStringLiteral("生活"));
        key(Qt::Key_Right);
        serveQueue();
        select(QStringLiteral("料理"));
        key(Qt::Key_Right);
        serveQueue();
        ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    }

    // Opens the thread of this item and reads it to the end; the numbers heard.
    QList<int> readThread(int item)
    {
        select(app->voiceMenu()->getItem(item));
        const qsizetype from = spokenCount();
        key(Qt::Key_Return);
        serveQueue();
        EXPECT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
        return readToTheEnd(from);
    }

    // Five new messages on the service, then R: the numbers heard after "リロードします".
    QList<int> reloadAfterFiveNew(const SampleBbs &bbs)
    {
        EXPECT_TRUE(bbs.addMessages(QStringLiteral("cook"), QStringLiteral("1103000001"), 5));
        const qsizetype from = spokenCount();
        key(Qt::Key_R);
        serveQueue();
        EXPECT_EQ(transcriptLines(transcript).value(from), QStringLiteral("リロードします"));
        return readToTheEnd(from);
    }
};

// Today's 5ch (the sample service reached as the proxy for a 5ch host): a thread is read, the
// service gets five new messages, a reload asks only for them (a Range request) and reads only
// them; a thread whose file left dat/ is read from its past-log page.
TEST_F(TodaysBoardsE2E, TodaysBoardReloadsOnlyTheNewMessagesAndReadsADroppedThreadFromItsPastLog)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    {
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("talvoro"), QStringLiteral("talvoro"));
        stored.setValue(QStringLiteral("Config/Setting15"), QStringLiteral("1"));
        stored.setValue(QStringLiteral("Config/Setting16"), QStringLiteral("127.0.0.1:%1").arg(bbs.port()));
    }
    startApp(QStringLiteral("http://menu.example.5ch.io/today/bbsmenu.html"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。"));
    toTheCookingBoard();
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://menu.example.5ch.io/cook/subject.txt\n"));

    ASSERT_TRUE(app->voiceMenu()->getItem(1).contains(QStringLiteral("【総合】料理の質問と雑談スレ(未読16)")));
    EXPECT_EQ(readThread(1), numbersFrom(1, 16));
    EXPECT_FALSE(bbs.lastRequest().contains("Range:"));

    EXPECT_EQ(reloadAfterFiveNew(bbs), numbersFrom(17, 21));
    const QByteArray reload = bbs.lastRequest();
    EXPECT_TRUE(reload.contains("Request: http://menu.example.5ch.io/cook/dat/1103000001.dat\n")) << reload.constData();
    EXPECT_TRUE(reload.contains("\nRange: bytes=")) << reload.constData();
    EXPECT_EQ(app->voiceMenu()->tdata().getMessageLoadedNum(), 21);

    // The second thread's file moves to the past-log server: its page is read instead.
    ASSERT_TRUE(bbs.archiveThread(QStringLiteral("cook"), QStringLiteral("1103000600"), QStringLiteral("pastlog")));
    key(Qt::Key_Escape);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Threads);
    const QRegularExpressionMatch unread
        = QRegularExpression(QStringLiteral("未読([0-9]+)")).match(app->voiceMenu()->getItem(2));
    ASSERT_TRUE(unread.hasMatch()) << app->voiceMenu()->getItem(2).toStdString();
    const int count = unread.captured(1).toInt();
    select(app->voiceMenu()->getItem(2));
    const qsizetype from = spokenCount();
    key(Qt::Key_Return);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    EXPECT_TRUE(transcriptLines(transcript).mid(from).contains(QStringLiteral("メッセージ数は%1です。").arg(count)));
    EXPECT_EQ(readToTheEnd(from), numbersFrom(1, count));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://menu.example.5ch.io/test/read.cgi/cook/1103000600/?v=pc\n"));
}

// The same over https (the sample service's https server, with a certificate only this test
// trusts; the program's certificate checks stay on): the menu, the board, the thread, and the
// reload asking only for the new messages. (Past logs are 5ch's: the test above has them.)
TEST_F(TodaysBoardsE2E, HttpsBoardFromTodaysMenuToAReload)
{
    const TestCertificate cert;
    ASSERT_TRUE(cert.isValid()) << "openssl could not make a certificate";
    const SampleBbs bbs(cert.certPath(), cert.keyPath());
    ASSERT_TRUE(bbs.isRunning() && bbs.httpsPort() > 0);
    const TestCertificate::Trust trust(cert.certificate());
    const auto lastRequest = [&] { return bbs.get(bbs.httpsBaseUrl() + QStringLiteral("/_control/last")).body; };

    startApp(bbs.httpsBaseUrl() + QStringLiteral("/today/bbsmenu.html"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。"));
    toTheCookingBoard();
    bool machi = true;
    EXPECT_EQ(app->voiceMenu()->getBoardUrl(machi), bbs.httpsBaseUrl() + QStringLiteral("/cook/"));
    EXPECT_EQ(readThread(1), numbersFrom(1, 16));

    EXPECT_EQ(reloadAfterFiveNew(bbs), numbersFrom(17, 21));
    const QByteArray reload = lastRequest();
    EXPECT_TRUE(reload.contains("Request: /cook/dat/1103000001.dat\n")) << reload.constData();
    EXPECT_TRUE(reload.contains("\nRange: bytes=")) << reload.constData();
}

} // namespace
