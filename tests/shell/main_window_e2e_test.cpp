// The real program: main window offscreen, transcript speech, synthetic keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTimer>

#include <functional>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "base/LineFile.h"
#include "menu/VoiceMenu.h"
#include "platform/SpeechControl.h"
#include "shell/Application.h"
#include "shell/MainForm.h"
#include "shell/MainLoop.h"
#include "shell/VirtualKey.h"
#include "speech/Speech.h"
#include "support/SampleBbs.h"

namespace {

// Nothing listens on port 1 of the loopback: the board-menu download fails at once.
const QString RefusedUrl = QStringLiteral("http://127.0.0.1:1/bbsmenu.html");

QStringList transcriptLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class MainWindowE2E : public ::testing::Test {
protected:
    QTemporaryDir config;
    QTemporaryDir work;
    QString transcript;
    std::unique_ptr<Application> app;
    bool terminated = false;

    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        transcript = work.filePath(QStringLiteral("speech.txt"));
        LineFile::writeLines(work.filePath(QStringLiteral("board.list")),
                             {QStringLiteral("2"), QStringLiteral("ニュース"), QStringLiteral("趣味"), QStringLiteral("3"),
                              QStringLiteral("1,http://127.0.0.1:1/news/,ニュース速報"),
                              QStringLiteral("2,http://127.0.0.1:1/shogi/,将棋"),
                              QStringLiteral("2,http://127.0.0.1:1/fish/,釣り")});
    }

    // The program on this working folder, speaking into the transcript, with this board menu.
    void startApp(const QString &boardListUrl = RefusedUrl)
    {
        AppOptions options = Application::parseArguments(
            {QStringLiteral("talvoro"), QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"),
             QStringLiteral("transcript:") + transcript + QStringLiteral(":0"), QStringLiteral("--board-list-url"),
             boardListUrl});
        ASSERT_TRUE(options.error.isEmpty());
        // Ending the event loop would end every later nested loop of this test program too.
        options.onTerminate = [this] { terminated = true; };
        app = std::make_unique<Application>(options);
        ASSERT_TRUE(app->start());
        QApplication::setActiveWindow(app->mainForm());
        settle();
    }

    // Lets the transcript engine raise its events (it needs no time at 0 ms per character).
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(app->mainForm(), k, mods);
        settle();
    }

    // The command queue's tick, as 250 ms after the key.
    void serveQueue()
    {
        app->mainLoop()->timerMouseTick();
        settle();
    }

    // Starts the program on the sample service (online) and enters the named items in turn,
    // straight through the voice menu.
    VoiceMenu *startOnline(const SampleBbs &bbs, const QStringList &path = {})
    {
        startApp(bbs.boardMenuUrl());
        VoiceMenu *menu = app->voiceMenu();
        EXPECT_TRUE(menu->getOnline());
        if (!path.isEmpty())
            menu->jumpCategory();
        for (const QString &name : path)
            enterNamed(name);
        return menu;
    }

    // In the 園芸 board's thread menu, its first two threads bookmarked (9 and 14 messages).
    VoiceMenu *startWithTwoBookmarks(const SampleBbs &bbs)
    {
        VoiceMenu *menu = startOnline(bbs, {QStringLiteral("趣味"), QStringLiteral("園芸")});
        EXPECT_EQ(menu->getMenu(), MenuId::Threads);
        for (int t : {1, 2}) {
            menu->select(t, true);
            menu->special();
        }
        return menu;
    }

    void enterNamed(const QString &text)
    {
        VoiceMenu *menu = app->voiceMenu();
        for (int i = 1; i <= menu->getItemNum(); ++i) {
            if (menu->getItem(i) == text) {
                menu->select(i, true);
                menu->enter();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    QString lastSpoken() const
    {
        const QStringList lines = transcriptLines(transcript);
        return lines.isEmpty() ? QString() : lines.last();
    }

    // Selects the item with this text by typing its number.
    void select(const QString &text)
    {
        VoiceMenu *menu = app->voiceMenu();
        for (int i = 1; i <= menu->getItemNum(); ++i) {
            if (menu->getItem(i) == text) {
                for (const QChar digit : QString::number(i))
                    key(Qt::Key(Qt::Key_0 + digit.digitValue()));
                app->mainLoop()->timerNumberTick();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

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

    // The program online through the sample service as the HTTP proxy of every host.
    void startThroughProxy(const SampleBbs &bbs, const QString &boardListUrl)
    {
        {
            QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("talvoro"), QStringLiteral("talvoro"));
            stored.setValue(QStringLiteral("Config/Setting15"), QStringLiteral("1"));
            stored.setValue(QStringLiteral("Config/Setting16"), QStringLiteral("127.0.0.1:%1").arg(bbs.port()));
        }
        startApp(boardListUrl);
    }

    // From the board menu into the thread menu of category / board, by keys.
    void openBoard(const QString &category, const QString &board)
    {
        key(Qt::Key_C);
        select(category);
        key(Qt::Key_Right);
        serveQueue();
        select(board);
        key(Qt::Key_Right);
        serveQueue();
    }
};

TEST_F(MainWindowE2E, WalksTheMenuAndEndsThroughTheExitSequence)
{
    startApp();
    EXPECT_EQ(lastSpoken(), QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。"));

    key(Qt::Key_Down);
    EXPECT_EQ(lastSpoken(), QStringLiteral("1,カテゴリー選択(C)"));
    EXPECT_EQ(app->mainForm()->listLines().value(0), QStringLiteral(" 1.　カテゴリー選択(C)"));

    key(Qt::Key_Right);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("カテゴリー選択メニューです"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(lastSpoken(), QStringLiteral("2,趣味"));
    key(Qt::Key_Return);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("板選択メニューです"));
    EXPECT_EQ(app->mainForm()->listLines(), (QStringList{QStringLiteral(" 1.　将棋"), QStringLiteral(" 2.　釣り")}));

    key(Qt::Key_Escape);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("カテゴリー選択メニューです"));

    // Two backs within one queue tick go to the main menu.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("メインメニューです"));

    key(Qt::Key_V); // straight to the volume menu
    EXPECT_EQ(lastSpoken(), QStringLiteral("ボリューム設定メニューです、現在の設定は「ボリューム10」です"));
    key(Qt::Key_Up);
    EXPECT_EQ(lastSpoken(), QStringLiteral("ボリューム9"));
    key(Qt::Key_Return);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("ボリューム9に設定しました。"));

    key(Qt::Key_Q);
    EXPECT_EQ(lastSpoken(), QStringLiteral("終了します、ご利用ありがとうございました。"));
    EXPECT_TRUE(app->mainLoop()->m_end);
    app->mainLoop()->timerReadTick();

    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("talvoro"), QStringLiteral("talvoro"));
    EXPECT_EQ(stored.value(QStringLiteral("Config/Setting1")).toString(), QStringLiteral("9"));
    EXPECT_TRUE(stored.contains(QStringLiteral("FormLocation/MainForm/WindowState")));
    EXPECT_FALSE(app->mainLoop()->timerRead().isActive()); // ended: the main timer is not re-armed
    EXPECT_TRUE(terminated);
}

// Keys typed faster than the command window act in the order they were pressed.
TEST_F(MainWindowE2E, KeysRunInTheOrderTyped)
{
    startApp();
    VoiceMenu *menu = app->voiceMenu();
    // The option menu, its first item entered (the speech options), four steps down in there.
    for (Qt::Key k : {Qt::Key_O, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
        key(k);
    serveQueue();
    EXPECT_EQ(menu->getMenu(), MenuId::VoiceOptions);
    EXPECT_EQ(menu->getIndex(), 4);

    // Back, then straight to the volume menu: it stays open.
    key(Qt::Key_Left);
    key(Qt::Key_V);
    serveQueue();
    EXPECT_EQ(menu->getMenu(), MenuId::Volume);
    EXPECT_EQ(lastSpoken(), QStringLiteral("ボリューム設定メニューです、現在の設定は「ボリューム10」です"));
}

TEST_F(MainWindowE2E, BrowsesTheSampleServiceByKeys)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    startApp(bbs.boardMenuUrl());
    {
        QFile html(work.filePath(QStringLiteral("html.txt")));
        html.open(QIODevice::ReadOnly);
        ASSERT_EQ(lastSpoken(), QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。"))
            << "online " << app->voiceMenu()->getOnline() << " html.txt: " << html.read(300).toStdString();
    }

    key(Qt::Key_C);
    EXPECT_EQ(lastSpoken(), QStringLiteral("カテゴリー選択メニューです"));
    select(QStringLiteral("生活"));
    key(Qt::Key_Right);
    serveQueue();
    select(QStringLiteral("料理"));
    EXPECT_TRUE(lastSpoken().endsWith(QStringLiteral(",料理")));
    key(Qt::Key_Right);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    key(Qt::Key_Down);
    EXPECT_EQ(lastSpoken(), QStringLiteral("1, 【総合】料理の質問と雑談スレ(未読16)"));
    const int opened = int(transcriptLines(transcript).size());
    key(Qt::Key_Return);
    serveQueue();
    // The message count; the real main timer may already have begun the reading after it.
    EXPECT_EQ(transcriptLines(transcript).mid(opened, 2),
        (QStringList{QStringLiteral("読み込み中です"), QStringLiteral("メッセージ数は16です。")}));
    EXPECT_EQ(app->mainForm()->captionText(), MainLoop::AppTitle + QStringLiteral("     【総合】料理の質問と雑談スレ"));
    key(Qt::Key_Escape);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("読み上げ停止"));
    key(Qt::Key_Escape);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));

    // A double enter bookmarks the thread; the bookmark menu opens it again.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("ブックマークに登録しました。"));
    key(Qt::Key_B);
    key(Qt::Key_Down);
    EXPECT_EQ(lastSpoken(), QStringLiteral("1,料理板のスレッド, 【総合】料理の質問と雑談スレ"));
    const int before = int(transcriptLines(transcript).size());
    key(Qt::Key_Right);
    serveQueue();
    // The message count, then (once the main timer ticks) the reading of the new messages.
    EXPECT_EQ(transcriptLines(transcript).value(before + 1), QStringLiteral("メッセージ数は16です。"));

    // The main timer chains the parts to the end of speech until the thread is read; the part
    // being spoken is highlighted in the message box.
    // (The real main timer may also tick in between; the highlight then shows an earlier part.)
    int highlighted = 0;
    for (int i = 0; i < 2000 && lastSpoken() != QStringLiteral("読み上げ完了"); ++i) {
        app->mainLoop()->timerReadTick();
        QCoreApplication::processEvents(); // the engine's audio start for the part just handed over
        if (app->voiceMenu()->isReading()) {
            qint32 start = 0, length = 0;
            app->voiceMenu()->mdata().getOrgMessagePos(start, length);
            if (length > 0 && app->mainForm()->messageSelection() == qMakePair(int(start), int(length)))
                ++highlighted;
        }
        settle();
    }
    EXPECT_GT(highlighted, 5);
    EXPECT_EQ(lastSpoken(), QStringLiteral("読み上げ完了"));
    EXPECT_GT(transcriptLines(transcript).size(), before + 20);
    EXPECT_FALSE(app->mainForm()->messageText().isEmpty());
}

// While a thread is read, each part follows the end of the one before at once: the reading does
// not wait for the main timer's next tick (100 ms) between parts.
TEST_F(MainWindowE2E, PartsFollowTheEndOfSpeechWithoutWaitingForATick)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    VoiceMenu *menu = startWithTwoBookmarks(bbs);
    menu->select(1, true);
    menu->enter();
    ASSERT_EQ(menu->getMenu(), MenuId::Reading);
    settle();
    app->mainLoop()->timerReadTick(); // the first part
    const qsizetype before = transcriptLines(transcript).size();
    // Only the engine's events are handled here; the real timer's 100 ms hardly pass.
    for (int i = 0; i < 10; ++i)
        settle();
    EXPECT_GE(transcriptLines(transcript).size() - before, 8);
}

// Esc during a download gives that download up: the program goes on, says so, and nothing
// stored changes (a reload keeps the log, a thread never read gets no log).
TEST_F(MainWindowE2E, EscGivesUpADownloadAndNothingStoredChanges)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    startApp(bbs.boardMenuUrl());
    key(Qt::Key_C);
    select(QStringLiteral("趣味"));
    key(Qt::Key_Right);
    serveQueue();
    select(QStringLiteral("鉄道"));
    key(Qt::Key_Right);
    serveQueue();
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    const QString board = work.filePath(QStringLiteral("趣味/鉄道/"));
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray list = bytes(board + QStringLiteral("thread.list"));
    ASSERT_NE(list, QByteArray("(none)"));

    // A download slow enough to give up: Esc comes while it runs.
    ASSERT_TRUE(bbs.setMode(QStringLiteral("slow"), QStringLiteral("/train/dat/"), 200));
    const auto escSoon = [this] {
        QTimer::singleShot(300, app->mainForm(), [this] { QTest::keyClick(app->mainForm(), Qt::Key_Escape); });
    };
    select(app->voiceMenu()->getItem(2)); // 1106001200, never opened
    const QByteArray index = bytes(board + QStringLiteral("thread.idx"));
    escSoon();
    key(Qt::Key_Return);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("ダウンロードを中止しました。"));
    EXPECT_EQ(app->voiceMenu()->getMenu(), MenuId::Threads);
    EXPECT_FALSE(QFile::exists(board + QStringLiteral("1106001200.log")));
    EXPECT_EQ(bytes(board + QStringLiteral("thread.list")), list);
    EXPECT_EQ(bytes(board + QStringLiteral("thread.idx")), index);

    // A thread read before: its reload given up keeps the log and the read position.
    ASSERT_TRUE(bbs.setMode(QStringLiteral("normal")));
    select(app->voiceMenu()->getItem(1));
    key(Qt::Key_Return);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    key(Qt::Key_Escape); // the reading stops, so the read position stays where it is
    serveQueue();
    ASSERT_EQ(lastSpoken(), QStringLiteral("読み上げ停止"));
    const QByteArray log = bytes(board + QStringLiteral("1106000600.log"));
    ASSERT_EQ(log.count('\n'), 1000);
    const QByteArray readIndex = bytes(board + QStringLiteral("thread.idx"));
    ASSERT_TRUE(bbs.setMode(QStringLiteral("slow"), QStringLiteral("/train/dat/"), 200));
    escSoon();
    // Checked as soon as the reload returns: after it the reading goes on and moves the position.
    QTest::keyClick(app->mainForm(), Qt::Key_R);
    EXPECT_TRUE(transcriptLines(transcript).contains(QStringLiteral("ダウンロードを中止しました。メッセージ数は1000です。")));
    EXPECT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    EXPECT_FALSE(app->mainLoop()->m_end);
    EXPECT_EQ(bytes(board + QStringLiteral("1106000600.log")), log);
    EXPECT_EQ(bytes(board + QStringLiteral("thread.idx")), readIndex);
    EXPECT_EQ(bytes(board + QStringLiteral("thread.list")), list);
}

// Today's 5ch (the sample service reached as the proxy for a 5ch host): a thread is read, the
// service gets five new messages, a reload asks only for them (a Range request) and reads only
// them; a thread whose file left dat/ is read from its past-log page.
TEST_F(MainWindowE2E, TodaysBoardReloadsOnlyTheNewMessagesAndReadsADroppedThreadFromItsPastLog)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    startThroughProxy(bbs, QStringLiteral("http://menu.example.5ch.io/today/bbsmenu.html"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。"));
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://menu.example.5ch.io/cook/subject.txt\n"));

    ASSERT_TRUE(app->voiceMenu()->getItem(1).contains(QStringLiteral("【総合】料理の質問と雑談スレ(未読16)")));
    select(app->voiceMenu()->getItem(1));
    qsizetype from = transcriptLines(transcript).size();
    key(Qt::Key_Return);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    EXPECT_EQ(readToTheEnd(from), numbersFrom(1, 16));
    EXPECT_FALSE(bbs.lastRequest().contains("Range:"));

    ASSERT_TRUE(bbs.addMessages(QStringLiteral("cook"), QStringLiteral("1103000001"), 5));
    from = transcriptLines(transcript).size();
    key(Qt::Key_R);
    serveQueue();
    EXPECT_EQ(transcriptLines(transcript).value(from), QStringLiteral("リロードします"));
    EXPECT_EQ(readToTheEnd(from), numbersFrom(17, 21));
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
    from = transcriptLines(transcript).size();
    key(Qt::Key_Return);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    EXPECT_TRUE(transcriptLines(transcript).mid(from).contains(QStringLiteral("メッセージ数は%1です。").arg(count)));
    EXPECT_EQ(readToTheEnd(from), numbersFrom(1, count));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://menu.example.5ch.io/test/read.cgi/cook/1103000600/\n"));
}

// Today's まちＢＢＳ (the sample service as the proxy for a machi.to host): a thread with two
// deleted messages is read whole, then a reload asks only for the messages after the last one and
// reads only them.
TEST_F(MainWindowE2E, TodaysMachiThreadReadsDeletedMessagesAndReloadsOnlyTheNewOnes)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    startThroughProxy(bbs, QStringLiteral("http://kanto.machi.to/bbsmenu.html"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。"));
    openBoard(QStringLiteral("まちＢＢＳ"), QStringLiteral("関東"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    ASSERT_TRUE(app->voiceMenu()->getItem(1).contains(QStringLiteral("駅前の新しいパン屋さん(未読8)")))
        << app->voiceMenu()->getItem(1).toStdString();
    select(app->voiceMenu()->getItem(1));
    qsizetype from = transcriptLines(transcript).size();
    key(Qt::Key_Return);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    EXPECT_EQ(readToTheEnd(from), numbersFrom(1, 8));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://kanto.machi.to/bbs/offlaw.cgi/2/kanto/1116000001/\n"));
    const ThreadData &thread = app->voiceMenu()->tdata();
    EXPECT_EQ(thread.getAllReadMessage(3).count(QStringLiteral("あぼーん")), 4);
    EXPECT_FALSE(thread.getAllReadMessage(2).contains(QStringLiteral("あぼーん")));

    ASSERT_TRUE(bbs.addMessages(QStringLiteral("kanto"), QStringLiteral("1116000001"), 5));
    from = transcriptLines(transcript).size();
    key(Qt::Key_R);
    serveQueue();
    EXPECT_EQ(transcriptLines(transcript).value(from), QStringLiteral("リロードします"));
    EXPECT_EQ(readToTheEnd(from), numbersFrom(9, 13));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://kanto.machi.to/bbs/offlaw.cgi/2/kanto/1116000001/9-\n"))
        << bbs.lastRequest().constData();
    EXPECT_EQ(thread.getMessageLoadedNum(), 13);
}

// まちＢＢＳ on a host of its own, listed in the まちＢＢＳ category: its read.pl pages still read.
TEST_F(MainWindowE2E, OldMachiFormReadsFromTheReadPlPage)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    startOnline(bbs);
    openBoard(QStringLiteral("まちＢＢＳ"), QStringLiteral("関東"));
    ASSERT_EQ(lastSpoken(), QStringLiteral("スレッド選択メニューです"));
    select(app->voiceMenu()->getItem(1));
    const qsizetype from = transcriptLines(transcript).size();
    key(Qt::Key_Return);
    serveQueue();
    ASSERT_EQ(app->voiceMenu()->getMenu(), MenuId::Reading);
    EXPECT_EQ(readToTheEnd(from), numbersFrom(1, 8));
    EXPECT_TRUE(bbs.lastRequest().contains("Request: /bbs/read.pl?BBS=kanto&KEY=1116000001\n"))
        << bbs.lastRequest().constData();
    EXPECT_EQ(app->voiceMenu()->tdata().getAllReadMessage(4).count(QStringLiteral("あぼーん")), 6);
}

TEST_F(MainWindowE2E, ReadsAllBookmarkedThreadsAndJumpsByParagraph)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    VoiceMenu *menu = startWithTwoBookmarks(bbs);

    // A paragraph jump while a thread is read: the next part starts with the skip.
    menu->select(1, true);
    menu->enter();
    ASSERT_EQ(menu->getMenu(), MenuId::Reading);
    settle();
    app->mainLoop()->timerReadTick();
    settle();
    // The first part spoken after the key, whichever tick (the real main timer's or this one) spoke it.
    const int beforeSkip = int(transcriptLines(transcript).size());
    key(Qt::Key_Space);
    app->mainLoop()->timerReadTick();
    settle();
    const QString skipped = transcriptLines(transcript).value(beforeSkip);
    EXPECT_TRUE(skipped.contains(QStringLiteral("文スキップ、")) || skipped.startsWith(QStringLiteral("これより")))
        << skipped.toStdString();

    // All bookmarked threads, one after another, from the bookmark menu with "A".
    key(Qt::Key_B);
    key(Qt::Key_A);
    EXPECT_TRUE(app->mainLoop()->timerAllRead().isActive());
    for (int i = 0; i < 5000 && lastSpoken() != QStringLiteral("全ブックマークスレッドを読み上げ完了"); ++i) {
        settle();
        app->mainLoop()->timerAllReadTick();
        settle();
        app->mainLoop()->timerReadTick();
    }
    EXPECT_EQ(lastSpoken(), QStringLiteral("全ブックマークスレッドを読み上げ完了"));
    const QStringList lines = transcriptLines(transcript);
    EXPECT_GE(lines.count(QStringLiteral("読み上げ完了")) + lines.count(QStringLiteral("新着メッセージはありません")), 2);
}

// Calls tick once, from inside the first download that keeps the menu fixed.
class DuringDownload {
public:
    DuringDownload(VoiceMenu &menu, std::function<void()> tick) : m_menu(menu), m_tick(std::move(tick))
    {
        m_watch.setInterval(1);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            if (m_fired == 0 && m_menu.isMenuFixed()) {
                ++m_fired;
                m_tick();
            }
        });
        m_watch.start();
    }
    int fired() const { return m_fired; }

private:
    VoiceMenu &m_menu;
    std::function<void()> m_tick;
    QTimer m_watch;
    int m_fired = 0;
};

// A number typed before a slow board opens jumps only once the board is open: the thread
// list and the logs stay with the board that was entered.
TEST_F(MainWindowE2E, TypedNumberWaitsForTheBoardDownload)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    VoiceMenu *menu = startOnline(bbs, {QStringLiteral("生活")});
    ASSERT_EQ(menu->getItem(1), QStringLiteral("料理"));
    ASSERT_EQ(menu->getItem(2), QStringLiteral("ペット"));
    menu->select(1, true);
    ASSERT_TRUE(bbs.setMode(QStringLiteral("slow"), QStringLiteral("/cook/subject.txt"), 20));

    // "2" typed, then Enter held: the number timer is due while the board downloads.
    bool cancel = false;
    MainLoop *loop = app->mainLoop();
    loop->onKeyEvent('2', true, false, false, cancel);
    loop->onKeyEvent('2', false, false, false, cancel);
    ASSERT_TRUE(loop->timerNumber().isActive());
    loop->onKeyEvent(VirtualKey::VkEnter, true, false, false, cancel);
    DuringDownload jump(*menu, [loop] { loop->timerNumberTick(); });
    serveQueue();
    EXPECT_EQ(jump.fired(), 1);
    ASSERT_EQ(menu->getMenu(), MenuId::Threads);
    EXPECT_TRUE(menu->getItem(1).contains(QStringLiteral("【総合】料理の質問と雑談スレ")));
    // The jump was not dropped: it comes once the download is over.
    loop->timerNumberTick();
    loop->onKeyEvent(VirtualKey::VkEnter, false, false, false, cancel);
    EXPECT_EQ(menu->getIndex(), 2);
    EXPECT_EQ(lastSpoken().left(2), QStringLiteral("2,"));

    menu->enter(); // the second thread of 料理
    ASSERT_EQ(menu->getMenu(), MenuId::Reading);
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("生活/料理/1103000600.log"))));
    EXPECT_FALSE(QDir(work.filePath(QStringLiteral("生活/ペット"))).exists());
}

// "A" and then Enter on a bookmark: the reading of all bookmarks waits while the thread the
// Enter opened is downloaded, so its log and read position are written.
TEST_F(MainWindowE2E, ReadingAllBookmarksWaitsForTheThreadDownload)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    VoiceMenu *menu = startWithTwoBookmarks(bbs);
    ASSERT_TRUE(bbs.setMode(QStringLiteral("slow"), QStringLiteral("/garden/dat/1107000600.dat"), 20));

    key(Qt::Key_B);
    key(Qt::Key_A);
    ASSERT_TRUE(app->mainLoop()->timerAllRead().isActive());
    menu->select(1, true);
    const int before = int(transcriptLines(transcript).size());
    DuringDownload step(*menu, [this] { app->mainLoop()->timerAllReadTick(); });
    key(Qt::Key_Return);
    serveQueue();
    EXPECT_EQ(step.fired(), 1);
    EXPECT_EQ(menu->getMenu(), MenuId::Reading);
    EXPECT_FALSE(transcriptLines(transcript).mid(before).contains(QStringLiteral("指定のスレッドのダウンロードに失敗しました。")));
    QStringList log;
    ASSERT_TRUE(LineFile::readLines(work.filePath(QStringLiteral("趣味/園芸/1107000600.log")), log));
    EXPECT_EQ(log.size(), 9);
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("趣味/園芸/thread.idx"))));
}

TEST_F(MainWindowE2E, TypedItemNumberAndHelpKey)
{
    startApp();
    const int typed = int(transcriptLines(transcript).size());
    key(Qt::Key_5);
    EXPECT_EQ(transcriptLines(transcript).value(typed), QStringLiteral("5"));
    app->mainLoop()->timerNumberTick(); // the real number timer may have ticked already on a slow run
    EXPECT_EQ(lastSpoken(), QStringLiteral("5,ヘルプ"));
    key(Qt::Key_F1);
    serveQueue();
    EXPECT_TRUE(lastSpoken().startsWith(QStringLiteral("メインメニューのヘルプ。\\r\\n")));
    EXPECT_GT(lastSpoken().size(), 20); // the shipped help file has a text for the main menu
}

TEST_F(MainWindowE2E, EmergencyExitNeedsNoMenu)
{
    startApp();
    key(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(app->mainLoop()->m_end);
}

// The whole program as a process: settings under XDG_CONFIG_HOME, no board list anywhere.
TEST(ProgramProcess, WithoutAnyBoardListItSaysWhyAndEndsWithAFailure)
{
    QTemporaryDir home;
    QTemporaryDir work;
    const QString transcript = work.filePath(QStringLiteral("speech.txt"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TALVORO_BINARY),
                  {QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"),
                   QStringLiteral("transcript:") + transcript + QStringLiteral(":0"), QStringLiteral("--board-list-url"),
                   RefusedUrl});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    // The address and the network's reason on standard error, for whoever started it.
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("talvoro: no board list from ") + RefusedUrl + QStringLiteral(": ")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << errors.toStdString();
    const QStringList lines = transcriptLines(transcript);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Talvoroを起動しました、板リストのダウンロードに失敗しました。Talvoroを終了します。"));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("talvoro/talvoro.conf"))));
}

// Starts the program against a board-menu address, speaking to its standard output.
void startProgram(QProcess &program, const QString &workdir, const QString &home, const QString &url,
                  const QString &runtimeDir = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    if (!runtimeDir.isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TALVORO_BINARY), {QStringLiteral("--workdir"), workdir, QStringLiteral("--speech"),
                                                   QStringLiteral("transcript:-:0"), QStringLiteral("--board-list-url"), url});
}

QString nextSpokenLine(QProcess &program)
{
    while (!program.canReadLine() && program.waitForReadyRead(30000)) {
    }
    return QString::fromUtf8(program.readLine()).trimmed();
}

// Starts the program against a board-menu address and returns its first spoken line.
QString firstSpokenLine(const QString &workdir, const QString &home, const QString &url, QString *errors = nullptr)
{
    QProcess program;
    startProgram(program, workdir, home, url);
    const QString line = nextSpokenLine(program);
    program.kill();
    program.waitForFinished(10000);
    if (errors)
        *errors = QString::fromUtf8(program.readAllStandardError());
    return line;
}

TEST(ProgramProcess, StartsOnlineFromTheSampleServiceThenOfflineFromItsCopy)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    QTemporaryDir home;
    QTemporaryDir work;
    EXPECT_EQ(firstSpokenLine(work.path(), home.path(), bbs.boardMenuUrl()),
              QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。"));
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("board.list"))));
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("html.txt"))));
    // The service gone: the saved copy.
    EXPECT_EQ(firstSpokenLine(work.path(), home.path(), RefusedUrl),
              QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。"));

    // A menu page cut off mid-link: the saved copy again, at every start, and said so.
    QFile page(work.filePath(QStringLiteral("cut.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<TITLE>BBS MENU for 2ch</TITLE><BR><B>cat</B><BR><A HREF=http://127.0.0.1:1/b/>cut");
    page.close();
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(firstSpokenLine(work.path(), home.path(), QStringLiteral("file://") + page.fileName()),
                  QStringLiteral("Talvoroを起動しました、板リストのページを読み取れませんでした、保存してある板リストを読み込みました。"));
    }
}

// A second copy on the same working folder, even with another runtime folder, is refused aloud.
TEST(ProgramProcess, SecondCopyOnTheSameFolderIsRefusedAndSaysSo)
{
    QTemporaryDir home;
    QTemporaryDir work;
    QTemporaryDir runtime;
    LineFile::writeLines(work.filePath(QStringLiteral("board.list")),
                         {QStringLiteral("1"), QStringLiteral("趣味"), QStringLiteral("1"),
                          QStringLiteral("1,http://127.0.0.1:1/fish/,釣り")});
    const QString localCopy = QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。");
    QProcess first;
    startProgram(first, work.path(), home.path(), RefusedUrl, home.path());
    ASSERT_EQ(nextSpokenLine(first), localCopy);

    QProcess second;
    startProgram(second, work.path(), home.path(), RefusedUrl, runtime.path());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()).trimmed(),
              QStringLiteral("Talvoroはこの作業フォルダで既に起動しています。"));
    EXPECT_TRUE(second.readAllStandardError().contains("another copy of the program is using the working folder"));

    first.kill();
    first.waitForFinished(10000);
    // The lock of a killed copy is free again.
    EXPECT_EQ(firstSpokenLine(work.path(), home.path(), RefusedUrl), localCopy);
}

TEST(ProgramProcess, WorkingFolderThatCannotBeWrittenStillSpeaks)
{
    SampleBbs bbs;
    ASSERT_TRUE(bbs.isRunning());
    QTemporaryDir home;
    QTemporaryDir base;
    // A folder below a plain file can be neither made nor written (even by root).
    QFile blocker(base.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Said once at start, spoken and on standard error, with the folder's place.
    const QString work = base.filePath(QStringLiteral("file/work"));
    QString errors;
    EXPECT_EQ(firstSpokenLine(work, home.path(), bbs.boardMenuUrl(), &errors),
              QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。作業フォルダに書き込めません。") + work
                  + QStringLiteral("。"));
    EXPECT_TRUE(errors.contains(QStringLiteral("the working folder cannot be written: ") + work)) << qPrintable(errors);
}

// Reads spoken lines until the wanted one; the lines before it are kept in `before`.
bool waitForLine(QProcess &program, const QString &wanted, QStringList *before = nullptr)
{
    for (int i = 0; i < 50; ++i) {
        const QString line = nextSpokenLine(program);
        if (line == wanted)
            return true;
        if (line.isEmpty())
            return false;
        if (before)
            *before << line;
    }
    return false;
}

// Without a display the keys come from the terminal: the find box is a line typed there, and
// Ctrl+Q still ends the program while it is open.
TEST(ProgramProcess, FindWithoutADisplayIsTypedAtTheTerminal)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminals here";
    const auto typed = [master](const QByteArray &bytes) {
        return write(master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    };
    QTemporaryDir home;
    QTemporaryDir work;
    LineFile::writeLines(work.filePath(QStringLiteral("board.list")),
                         {QStringLiteral("1"), QStringLiteral("趣味"), QStringLiteral("1"),
                          QStringLiteral("1,http://127.0.0.1:1/fish/,釣り")});
    QProcess program;
    program.setStandardInputFile(QString::fromLocal8Bit(ptsname(master)));
    startProgram(program, work.path(), home.path(), RefusedUrl);
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(waitForLine(program, QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。")));

    const QString opened = QStringLiteral("検索ダイアログ、検索する文字列");
    ASSERT_TRUE(typed("f"));
    ASSERT_TRUE(waitForLine(program, opened));
    ASSERT_TRUE(typed("\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97\r")); // "ヘルプ" and Enter
    QStringList heard;
    ASSERT_TRUE(typed("f"));
    ASSERT_TRUE(waitForLine(program, opened, &heard));
    EXPECT_EQ(heard.mid(0, 3), (QStringList{QStringLiteral("ヘ"), QStringLiteral("ル"), QStringLiteral("プ")}));
    EXPECT_TRUE(heard.mid(3).join(QLatin1Char('|')).contains(QStringLiteral("ヘルプ"))) << heard.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(typed("\x1b"));
    EXPECT_TRUE(waitForLine(program, QStringLiteral("キャンセル")));

    ASSERT_TRUE(typed("fx\x11"));
    EXPECT_TRUE(program.waitForFinished(30000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(10000);
    }
    close(master);
}

TEST(ProgramProcess, VersionAndHelp)
{
    QProcess program;
    program.start(QStringLiteral(TALVORO_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_TRUE(program.readAllStandardOutput().startsWith("talvoro "));
    program.start(QStringLiteral(TALVORO_BINARY), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QByteArray help = program.readAllStandardOutput();
    for (const char *option : {"--workdir", "--speech", "--board-list-url", "--version"})
        EXPECT_TRUE(help.contains(option)) << option;
    program.start(QStringLiteral(TALVORO_BINARY), {QStringLiteral("--speech"), QStringLiteral("bogus")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
}

TEST(AppOptionsTest, CommandLine)
{
    const AppOptions o = Application::parseArguments({QStringLiteral("talvoro"), QStringLiteral("--workdir"),
                                                      QStringLiteral("/tmp/w"), QStringLiteral("--board-list-url"),
                                                      QStringLiteral("http://127.0.0.1:8/m.html")});
    EXPECT_TRUE(o.error.isEmpty());
    EXPECT_EQ(o.workdir, QStringLiteral("/tmp/w"));
    EXPECT_EQ(o.speech, QStringLiteral("speechd"));
    EXPECT_EQ(o.boardListUrl, QStringLiteral("http://127.0.0.1:8/m.html"));
    EXPECT_FALSE(Application::parseArguments({QStringLiteral("talvoro"), QStringLiteral("--nope")}).error.isEmpty());
}

} // namespace
