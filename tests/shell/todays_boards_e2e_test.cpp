// Today's boards through the real window: the sample service in today's forms, keys, transcript.
#include <QRegularExpression>

#include "MainWindowE2E.h"
#include "base/Cp932.h"
#include "support/TestCertificate.h"

namespace {

class TodaysBoardsE2E : public MainWindowE2E {
protected:
    // The numbers of the messages read from transcript line `from` on, once the reading has ended.
    QList<int> readToTheEnd(qsizetype from)
    {
        for (int i = 0; i < 4000 && lastSpoken() != QStringLiteral("読み上げ完了"); ++i) {
            app->mainLoop()->timerReadTick();
            settle();
        }
        QList<int> numbers;
        // Each message starts with its number, spoken alone.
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

    // The program on this board menu; notice: what the greeting tells before the board list.
    void startOnMenu(const QString &url, const QString &notice = QString())
    {
        startApp(url);
        ASSERT_EQ(lastSpoken(), QStringLiteral("Talvoroを起動しました") + (notice.isEmpty() ? QString() : QStringLiteral("、") + notice)
                + QStringLiteral("、板リストをダウンロードしました。"));
    }

    // The program on today's board menu of the sample service (reached as the proxy).
    void startOnTodaysMenu(const QString &notice = QString())
    {
        startOnMenu(QStringLiteral("http://menu.example.5ch.io/today/bbsmenu.html"), notice);
    }

    // From the main menu into a board's thread menu, by keys.
    void enterBoard(const QString &category, const QString &board)
    {
        key(Qt::Key_C);
        select(category);
        key(Qt::Key_Right);
        serveQueue();
        select(board);
        key(Qt::Key_Right);
        serveQueue();
    }

    // Opens thread `item` of the thread menu by keys; the numbers of the messages read to its end.
    QList<int> readThread(int item)
    {
        select(app->voiceMenu()->getItem(item));
        const qsizetype from = spokenCount();
        key(Qt::Key_Return);
        serveQueue();
        return readToTheEnd(from);
    }

    // The service gets `count` new messages in the thread being read; a reload with "R", then the
    // numbers of the messages read after it.
    QList<int> reloadAfterNewMessages(const SampleBbs &bbs, const QString &board, const QString &thread, int count)
    {
        EXPECT_TRUE(bbs.addMessages(board, thread, count));
        const qsizetype from = spokenCount();
        key(Qt::Key_R);
        serveQueue();
        EXPECT_EQ(transcriptLines(transcript).value(from), QStringLiteral("リロードします"));
        return readToTheEnd(from);
    }

    // Insert in a board menu, answered with the address and the name; the name offered.
    QString addBoard(const QString &address, const QString &name)
    {
        const QStringList offered = keyAnsweringDialogs(Qt::Key_Insert, { address, name });
        EXPECT_EQ(offered.size(), 2);
        return offered.value(1);
    }

    // Whether a line from transcript line `from` on is `text`.
    bool saidSince(qsizetype from, const QString &text) const
    {
        return transcriptLines(transcript).mid(from).contains(text);
    }

    // In the thread menu of kanto.machi.to's 関東 board: its first thread is read with its two
    // deleted messages, then five new messages are reloaded alone.
    void readAndReloadMachiThread(const SampleBbs &bbs)
    {
        ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
        ASSERT_TRUE(app->voiceMenu()->getItem(1).contains(QStringLiteral("駅前の新しいパン屋さん(未読8)")))
            << app->voiceMenu()->getItem(1).toStdString();
        EXPECT_EQ(readThread(1), numbersFrom(1, 8));
        ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
        EXPECT_TRUE(bbs.lastRequest().contains("Request: http://kanto.machi.to/bbs/offlaw.cgi/2/kanto/1116000001/\n"));
        const ThreadData &thread = app->voiceMenu()->tdata();
        EXPECT_TRUE(thread.getAllReadMessage(3).contains(QStringLiteral("あぼーん")));
        EXPECT_FALSE(thread.getAllReadMessage(2).contains(QStringLiteral("あぼーん")));

        EXPECT_EQ(reloadAfterNewMessages(bbs, QStringLiteral("kanto"), QStringLiteral("1116000001"), 5), numbersFrom(9, 13));
        EXPECT_TRUE(bbs.lastRequest().contains("Request: http://kanto.machi.to/bbs/offlaw.cgi/2/kanto/1116000001/9-\n"))
            << bbs.lastRequest().constData();
        EXPECT_EQ(thread.getMessageLoadedNum(), 13);
    }

    // The sample service as the proxy for every host (the boards keep their own addresses).
    static void useAsProxy(const SampleBbs &bbs)
    {
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("talvoro"), QStringLiteral("talvoro"));
        stored.setValue(QStringLiteral("Config/Setting15"), QStringLiteral("1"));
        stored.setValue(QStringLiteral("Config/Setting16"), QStringLiteral("127.0.0.1:%1").arg(bbs.port()));
    }
};

// Today's 5ch (the sample service reached as the proxy for a 5ch host): a thread is read, the
// service gets five new messages, a reload asks only for them (a Range request) and reads only
// them; a thread whose file left dat/ is read from its past-log page.
TEST_F(TodaysBoardsE2E, TodaysBoardReloadsOnlyTheNewMessagesAndReadsADroppedThreadFromItsPastLog)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    useAsProxy(bbs);
    startOnTodaysMenu();
    enterBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://menu.example.5ch.io/cook/subject.txt\n"));

    ASSERT_TRUE(app->voiceMenu()->getItem(1).contains(QStringLiteral("【総合】料理の質問と雑談スレ(未読16)")));
    EXPECT_EQ(readThread(1), numbersFrom(1, 16));
    EXPECT_FALSE(bbs.lastRequest().contains("Range:"));

    EXPECT_EQ(reloadAfterNewMessages(bbs, QStringLiteral("cook"), QStringLiteral("1103000001"), 5), numbersFrom(17, 21));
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

    startOnMenu(bbs.httpsBaseUrl() + QStringLiteral("/today/bbsmenu.html"));
    enterBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    bool machi = true;
    EXPECT_EQ(app->voiceMenu()->getBoardUrl(machi), bbs.httpsBaseUrl() + QStringLiteral("/cook/"));
    EXPECT_EQ(readThread(1), numbersFrom(1, 16));

    EXPECT_EQ(reloadAfterNewMessages(bbs, QStringLiteral("cook"), QStringLiteral("1103000001"), 5), numbersFrom(17, 21));
    const QByteArray reload = lastRequest();
    EXPECT_TRUE(reload.contains("Request: /cook/dat/1103000001.dat\n")) << reload.constData();
    EXPECT_TRUE(reload.contains("\nRange: bytes=")) << reload.constData();
}

// A したらば board the user adds by its address from the board menu (the sample service as the
// proxy for jbbs.shitaraba.net): the line is appended after the user's own lines, the board is
// selected, its thread is read with its deleted messages, the service gets five new messages, and
// a reload asks rawmode.cgi for those alone and reads only them.
TEST_F(TodaysBoardsE2E, ShitarabaBoardAddedByItsAddressReloadsOnlyTheNewMessages)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    useAsProxy(bbs);
    const QByteArray users = Cp932::encode(QStringLiteral("# 追加した板\r\nファイル\tfile:///etc/\r\n"));
    QFile boards(work.filePath(QStringLiteral("userboards.txt")));
    ASSERT_TRUE(boards.open(QIODevice::WriteOnly));
    boards.write(users);
    boards.close();
    // The line that names no board is skipped, and said once.
    startOnTodaysMenu(QStringLiteral("userboards.txtの、板として読めない1行を飛ばしました。"));
    key(Qt::Key_C);
    EXPECT_EQ(addBoard(QStringLiteral("http://jbbs.shitaraba.net/computer/12345"), QStringLiteral("PC")),
              QStringLiteral("12345"));
    ASSERT_TRUE(saidSince(0, QStringLiteral("板を追加しました。1,PC")));
    ASSERT_TRUE(boards.open(QIODevice::ReadOnly));
    EXPECT_EQ(boards.readAll(), users + Cp932::encode(QStringLiteral("PC\thttp://jbbs.shitaraba.net/computer/12345/\r\n")));
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Boards);
    EXPECT_EQ(app->voiceMenu()->getItem(app->voiceMenu()->getIndex()), QStringLiteral("PC"));

    key(Qt::Key_Right);
    serveQueue();
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://jbbs.shitaraba.net/computer/12345/subject.txt\n"));
    // The list's repeated last line is no thread of its own.
    ASSERT_EQ(app->voiceMenu()->getItemNum(), 3);
    ASSERT_TRUE(app->voiceMenu()->getItem(1).contains(QStringLiteral("したらばの例スレ(未読8)")))
        << app->voiceMenu()->getItem(1).toStdString();

    const qsizetype from = transcriptLines(transcript).size();
    EXPECT_EQ(readThread(1), numbersFrom(1, 8));
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    int deleted = 5;
    EXPECT_EQ(app->voiceMenu()->tdata().getOrgHeader(deleted), QStringLiteral("5 名前:あぼーん ：あぼーん"));
    EXPECT_TRUE(transcriptLines(transcript).mid(from).contains(QStringLiteral("あぼーん")));

    EXPECT_EQ(reloadAfterNewMessages(bbs, QStringLiteral("computer/12345"), QStringLiteral("1700000001"), 5), numbersFrom(9, 13));
    const QByteArray reload = bbs.lastRequest();
    EXPECT_TRUE(reload.contains("Request: http://jbbs.shitaraba.net/bbs/rawmode.cgi/computer/12345/1700000001/9-\n"))
        << reload.constData();
    EXPECT_EQ(app->voiceMenu()->tdata().getMessageLoadedNum(), 13);
}

// Today's まちＢＢＳ (the sample service as the proxy for a machi.to host), reached through the
// menu: a thread with two deleted messages is read whole, then a reload asks only for the messages
// after the last one and reads only them.
TEST_F(TodaysBoardsE2E, TodaysMachiThreadReadsDeletedMessagesAndReloadsOnlyTheNewOnes)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    useAsProxy(bbs);
    startOnMenu(QStringLiteral("http://kanto.machi.to/bbsmenu.html"));
    enterBoard(QStringLiteral("まちＢＢＳ"), QStringLiteral("関東"));
    readAndReloadMachiThread(bbs);
}

// The same まちＢＢＳ board added by its address from the board menu of another service's list.
TEST_F(TodaysBoardsE2E, MachiBoardAddedByItsAddressReadsDeletedMessagesAndReloadsOnlyTheNewOnes)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    useAsProxy(bbs);
    startOnTodaysMenu();
    enterBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    key(Qt::Key_Escape);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Boards);
    // From another category's board menu: the name offered is kept.
    EXPECT_EQ(addBoard(QStringLiteral("http://kanto.machi.to/kanto/"), KeepText), QStringLiteral("kanto"));
    ASSERT_TRUE(saidSince(0, QStringLiteral("板を追加しました。1,kanto")));
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Boards);
    EXPECT_EQ(app->voiceMenu()->blist().getCategory(app->voiceMenu()->getCategoryIdx()), QStringLiteral("追加した板"));
    key(Qt::Key_Right);
    serveQueue();
    readAndReloadMachiThread(bbs);
    // Back in the category menu, the user's category is the one selected.
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Escape);
        serveQueue();
    }
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Categories);
    EXPECT_EQ(app->voiceMenu()->getItem(app->voiceMenu()->getIndex()), QStringLiteral("追加した板"));
}

// Insert in the category and board menus: each outcome is said, and only an added board writes
// a line; a known address selects that board.
TEST_F(TodaysBoardsE2E, AddingABoardSaysEachOutcome)
{
    startApp();
    EXPECT_TRUE(keyAnsweringDialogs(Qt::Key_Insert, { QStringLiteral("http://a.example/b/") }).isEmpty())
        << "no dialog outside the board menus";
    key(Qt::Key_C);
    const QString file = work.filePath(QStringLiteral("userboards.txt"));
    const QString added = QStringLiteral("板\thttp://127.0.0.1:1/board/\r\n");
    struct Case {
        QStringList answers;
        QString said;
        int dialogs;
        QString stored; // the file afterwards
    };
    const Case cases[] = {
        { { QString() }, QStringLiteral("キャンセルしました"), 1, QString() },
        { { QStringLiteral("ftp://127.0.0.1:1/board/") }, QStringLiteral("板のアドレスではないので、追加しませんでした。"), 1, QString() },
        { { QStringLiteral("http://127.0.0.1:1/a b/") }, QStringLiteral("板のアドレスではないので、追加しませんでした。"), 1, QString() },
        { { QStringLiteral("http://127.0.0.1:1/board/"), QString() }, QStringLiteral("キャンセルしました"), 2, QString() },
        { { QStringLiteral("http://127.0.0.1:1/board/"), QStringLiteral("板") }, QStringLiteral("板を追加しました。1,板"), 2, added },
        { { QStringLiteral("http://127.0.0.1:1/board"), QStringLiteral("別名") }, QStringLiteral("その板は既に追加しています。1,板"), 2, added },
        { { QStringLiteral("http://127.0.0.1:1/other/"), QStringLiteral("板") }, QStringLiteral("同じ名前の板が既にあるので、追加しませんでした。"), 2, added },
        { { QStringLiteral("http://127.0.0.1:1/other/"), QStringLiteral("#板") }, QStringLiteral("その名前は板の名前に使えないので、追加しませんでした。"), 2, added },
    };
    for (const Case &c : cases) {
        const qsizetype from = spokenCount();
        EXPECT_EQ(keyAnsweringDialogs(Qt::Key_Insert, c.answers).size(), c.dialogs) << c.said.toStdString();
        EXPECT_TRUE(saidSince(from, c.said)) << c.said.toStdString();
        QFile stored(file);
        EXPECT_EQ(stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray(), Cp932::encode(c.stored)) << c.said.toStdString();
    }
    VoiceMenu *menu = app->voiceMenu();
    ASSERT_EQ(menu->getMenu(), MenuId::Boards);
    EXPECT_EQ(menu->blist().getCategory(menu->getCategoryIdx()), QStringLiteral("追加した板"));
    EXPECT_EQ(menu->getIndex(), 1);
    EXPECT_EQ(app->mainForm()->listLines().size(), 1);
}

// まちＢＢＳ on a host of its own, listed in the まちＢＢＳ category: its read.pl pages still read.
TEST_F(TodaysBoardsE2E, OldMachiFormReadsFromTheReadPlPage)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    startOnline(bbs);
    enterBoard(QStringLiteral("まちＢＢＳ"), QStringLiteral("関東"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    EXPECT_EQ(readThread(1), numbersFrom(1, 8));
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    EXPECT_TRUE(bbs.lastRequest().contains("Request: /bbs/read.pl?BBS=kanto&KEY=1116000001\n"))
        << bbs.lastRequest().constData();
    EXPECT_EQ(app->voiceMenu()->tdata().getAllReadMessage(4).count(QStringLiteral("あぼーん")), 6);
}

} // namespace
