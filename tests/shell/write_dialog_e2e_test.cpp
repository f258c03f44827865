// The write dialog driven through the real program against the sample service: offscreen
// window, transcript speech, the dialog's timer step called directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "base/qt_print.h"
#include "menu/VoiceMenu.h"
#include "post/Poster.h"
#include "post/WriteDialog.h"
#include "post/WriteSession.h"
#include "shell/Application.h"
#include "shell/MainForm.h"
#include "support/SampleBbs.h"

namespace {

// Each test gets a fresh settings directory, a fresh work directory, a running sample service and
// a started program whose speech goes to a transcript file. The tests drive the menus and the
// write dialog directly rather than through key presses on the main window.
class WriteDialogE2E : public ::testing::Test {
protected:
    QTemporaryDir config;
    QTemporaryDir work;
    QString transcript;
    std::unique_ptr<Application> app;
    SampleBbs bbs;

    void SetUp() override
    {
        ASSERT_TRUE(bbs.isRunning());
        // This must come before beforeStart and before the program starts. It points native
        // user-scope settings at the temporary directory, so both stored() and the program use
        // that directory instead of the real user store.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        transcript = work.filePath(QStringLiteral("speech.txt"));
        // This is called before the Application is built, so a subclass can write settings and
        // files that the program reads when it starts.
        const QString menuUrl = beforeStart();
        // The program's speech is written to the transcript file, which spoken() reads back.
        AppOptions options = Application::parseArguments({ QStringLiteral("talvoro"), QStringLiteral("--workdir"),
            work.path(), QStringLiteral("--speech"), QStringLiteral("transcript:") + transcript + QStringLiteral(":0"),
            QStringLiteral("--board-list-url"), menuUrl });
        ASSERT_TRUE(options.error.isEmpty());
        options.onTerminate = [] {};
        app = std::make_unique<Application>(options);
        ASSERT_TRUE(app->start());
        // With no window manager offscreen, the main form is made active by hand so that it takes
        // keyboard focus.
        QApplication::setActiveWindow(app->mainForm());
        settle();
    }

    // What is set up before the program starts; the board menu's address.
    virtual QString beforeStart() { return bbs.boardMenuUrl(); }

    // A value of the program's settings store.
    static QVariant stored(const QString &key, const QVariant &newValue = {})
    {
        // Each call opens the settings anew under the same names the program uses. A default
        // (invalid) newValue only reads; a valid one is written first and then read back.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("talvoro"), QStringLiteral("talvoro"));
        if (newValue.isValid())
            store.setValue(key, newValue);
        return store.value(key);
    }

    // This makes a fixed five passes and waits on no condition. Events posted while handling
    // earlier ones get a few rounds to run, but slower work is not waited for.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The whole transcript is read again on every call. A missing file gives an empty list. Empty
    // lines are dropped, so last() is the most recent spoken line.
    QStringList spoken() const
    {
        QFile file(transcript);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // This starts from the category menu and, for each name in turn, searches items 1 to
    // getItemNum() (these are 1-based) and enters the first match. An empty name picks item 1, so
    // {生活, 料理, ""} opens the first thread of that board. A name that is not found is reported, and
    // the search goes on in the menu it is still in.
    VoiceMenu *open(const QStringList &path)
    {
        VoiceMenu *menu = app->voiceMenu();
        menu->jumpCategory();
        for (const QString &name : path) {
            bool found = false;
            for (int i = 1; i <= menu->getItemNum() && !found; ++i) {
                if (menu->getItem(i) == name || (name.isEmpty() && i == 1)) {
                    menu->select(i, true);
                    menu->enter();
                    found = true;
                }
            }
            EXPECT_TRUE(found) << name.toStdString();
        }
        settle();
        return menu;
    }

    // Runs the command that opens the dialog; script drives the dialog once it is shown (the
    // command may download first, in a nested loop).
    void withDialog(const std::function<void()> &command, const std::function<void(WriteDialog &)> &script)
    {
        // The command shows the dialog modally and returns only once the dialog closes. A
        // zero-interval timer, running inside that nested loop, waits for the active modal widget
        // to be a WriteDialog. The `ran` flag keeps the script from running twice.
        bool ran = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<WriteDialog *>(QApplication::activeModalWidget());
            if (!dialog || ran)
                return;
            ran = true;
            poll.stop();
            // Offscreen there is no window manager to activate the dialog as a desktop does.
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            script(*dialog);
            // If the script leaves the dialog open, for example after a failed ASSERT inside the
            // lambda, which returns only from the lambda, rejecting it here lets the command
            // return instead of hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        command();
        // The timer is stopped here too, in case no dialog ever appeared.
        poll.stop();
        EXPECT_TRUE(ran);
    }

    // The dialog's timer steps until it stops or the dialog closes.
    void runTimer(WriteDialog &dialog)
    {
        // This makes at most 50 steps. Events are settled before each step, so replies and speech
        // from the previous step are handled before the next tick.
        for (int i = 0; i < 50 && dialog.isVisible() && dialog.timerActive(); ++i) {
            settle();
            dialog.timerWriteTick();
        }
    }
};

// The first post of the day takes two presses. The first press only speaks the notice and leaves
// the dialog open. The second press posts, stores the time under LastWriteKey, and closes the
// dialog, and the reloaded thread then has one more message.
TEST_F(WriteDialogE2E, FirstPostHearsTheNoticeThenPostsAndTheThreadReloads)
{
    VoiceMenu *menu = open({ QStringLiteral("生活"), QStringLiteral("料理"), QString() });
    ASSERT_EQ(menu->getMenu(), MenuId::Reading);
    const int before = menu->tdata().getMessageMaxNum();
    bool closed = false;
    withDialog([menu] { menu->writeMessage(); }, [&](WriteDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("書き込みダイアログ"));
        EXPECT_FALSE(dialog.titleBox()->isVisible());
        dialog.nameBox()->setText(QStringLiteral("テスター"));
        dialog.bodyBox()->setPlainText(QStringLiteral("ダイアログからの書き込み"));
        // The check button reads the name, mail and body fields aloud. An empty mail field is
        // spoken as empty.
        dialog.checkButton()->click();
        settle();
        EXPECT_EQ(spoken().last(), QStringLiteral("名前欄は,テスター、メール欄は空欄、本文は、ダイアログからの書き込み"));

        dialog.postButton()->click();
        runTimer(dialog);
        EXPECT_EQ(spoken().last(), WriteSession::Notice);
        EXPECT_TRUE(dialog.isVisible());

        settle(); // the notice has been heard to its end
        dialog.postButton()->click();
        runTimer(dialog);
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(spoken().contains(Poster::Written));
    // The stored time must parse back with the same DateFormat; this is the value that the later
    // tests set to the current time so that one press posts.
    EXPECT_TRUE(QDateTime::fromString(stored(WriteSession::LastWriteKey).toString(), WriteSession::DateFormat).isValid());
    EXPECT_EQ(menu->getMenu(), MenuId::Reading);
    ASSERT_EQ(menu->tdata().getMessageMaxNum(), before + 1);
    EXPECT_TRUE(menu->tdata().getOrgMessage(before + 1).contains(QStringLiteral("ダイアログからの書き込み")));
}

TEST_F(WriteDialogE2E, ErrorPageIsHeardAndTheDialogStaysOpen)
{
    VoiceMenu *menu = open({ QStringLiteral("生活"), QStringLiteral("料理"), QString() });
    // This sets the sample service to mode "refuse" for /test/. The test expects the spoken error
    // to start with ERROR and not to echo the body that was sent.
    ASSERT_TRUE(bbs.setMode(QStringLiteral("refuse"), QStringLiteral("/test/")));
    withDialog([menu] { menu->writeMessage(); }, [&](WriteDialog &dialog) {
        dialog.bodyBox()->setPlainText(QStringLiteral("断られる本文"));
        dialog.postButton()->click();
        // With no post stored today, this first run only brings the notice, so a second press is
        // needed to reach the refusal.
        runTimer(dialog); // the notice
        settle();
        dialog.postButton()->click();
        runTimer(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(spoken().last().startsWith(QStringLiteral("ERROR: 書き込みが拒否されました。"))) << spoken().last().toStdString();
        EXPECT_FALSE(spoken().last().contains(QStringLiteral("断られる本文")));
    });
}

TEST_F(WriteDialogE2E, NewThreadsOnA2chBoardAndAMachiBoard)
{
    // A post within the last day: one press posts.
    stored(WriteSession::LastWriteKey, QDateTime::currentDateTime().toString(WriteSession::DateFormat));
    // For each board, a press with the title empty speaks EmptyTitle with no timer run in between.
    // Once a title is filled in, the post closes the dialog and the new thread is listed as item 1
    // of the thread menu.
    for (const auto &[category, board] : { std::pair { QStringLiteral("生活"), QStringLiteral("料理") },
             std::pair { QStringLiteral("まちＢＢＳ"), QStringLiteral("関東") } }) {
        VoiceMenu *menu = open({ category, board });
        ASSERT_EQ(menu->getMenu(), MenuId::Threads);
        const QString title = board + QStringLiteral("の新しいスレ");
        withDialog([menu] { menu->createThread(); }, [&](WriteDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("スレ立てダイアログ"));
            dialog.bodyBox()->setPlainText(QStringLiteral("最初の書き込み"));
            dialog.postButton()->click();
            EXPECT_EQ(spoken().last(), WriteSession::EmptyTitle);
            dialog.titleBox()->setText(title);
            dialog.postButton()->click();
            runTimer(dialog);
            EXPECT_FALSE(dialog.isVisible()) << spoken().last().toStdString();
        });
        EXPECT_EQ(menu->getMenu(), MenuId::Threads);
        EXPECT_TRUE(menu->getItem(1).contains(title)) << menu->getItem(1).toStdString();
    }
}

// したらば and today's まちＢＢＳ at their own hosts (the sample service as the proxy): the board
// menu of kanto.machi.to, and a したらば board the user added by its address.
class WriteDialogTodayE2E : public WriteDialogE2E {
protected:
    // This runs after SetUp has redirected the settings, so the proxy values land in the temporary
    // store. The QFile closes when the function returns, so the user's board line is written to
    // the work directory before the program starts and reads it.
    QString beforeStart() override
    {
        stored(QStringLiteral("Config/Setting15"), QStringLiteral("1"));
        stored(QStringLiteral("Config/Setting16"), QStringLiteral("127.0.0.1:%1").arg(bbs.port()));
        QFile boards(work.filePath(QStringLiteral("userboards.txt")));
        EXPECT_TRUE(boards.open(QIODevice::WriteOnly));
        boards.write("PC\thttp://jbbs.shitaraba.net/computer/12345/\r\n");
        return QStringLiteral("http://kanto.machi.to/bbsmenu.html");
    }
};

TEST_F(WriteDialogTodayE2E, RepliesOnShitarabaAndTodaysMachiAreWrittenAndReloaded)
{
    // A post within the last day: one press posts.
    stored(WriteSession::LastWriteKey, QDateTime::currentDateTime().toString(WriteSession::DateFormat));
    for (const auto &[category, board] : { std::pair { QStringLiteral("追加した板"), QStringLiteral("PC") },
             std::pair { QStringLiteral("まちＢＢＳ"), QStringLiteral("関東") } }) {
        // The empty last name opens the first thread of each board, so the reply goes into a
        // thread that is already loaded.
        VoiceMenu *menu = open({ category, board, QString() });
        ASSERT_EQ(menu->getMenu(), MenuId::Reading) << board.toStdString();
        const int before = menu->tdata().getMessageMaxNum();
        const QString text = board + QStringLiteral("への返信です");
        withDialog([menu] { menu->writeMessage(); }, [&](WriteDialog &dialog) {
            dialog.bodyBox()->setPlainText(text);
            dialog.postButton()->click();
            runTimer(dialog);
            EXPECT_FALSE(dialog.isVisible()) << spoken().last().toStdString();
        });
        EXPECT_TRUE(spoken().contains(Poster::Written)) << board.toStdString();
        EXPECT_EQ(menu->getMenu(), MenuId::Reading);
        ASSERT_EQ(menu->tdata().getMessageMaxNum(), before + 1) << board.toStdString();
        EXPECT_TRUE(menu->tdata().getOrgMessage(before + 1).contains(text));
    }
    // The last request is the reload after the まちＢＢＳ reply, and it goes through offlaw.cgi for the
    // kanto board.
    EXPECT_TRUE(bbs.lastRequest().contains("Request: http://kanto.machi.to/bbs/offlaw.cgi/2/kanto/")) << bbs.lastRequest().constData();
}

TEST_F(WriteDialogE2E, BodyBoxSpeaksAndTheKeysOfTheDialogWork)
{
    VoiceMenu *menu = open({ QStringLiteral("生活"), QStringLiteral("料理"), QString() });
    bool closed = false;
    withDialog([menu] { menu->writeMessage(); }, [&](WriteDialog &dialog) {
        // The body box must hold the focus, so the keys sent next are typed into it.
        ASSERT_TRUE(dialog.bodyBox()->hasFocus());
        const qsizetype n = spoken().size();
        // Two letters are typed and one is deleted, and each key press is spoken, so four lines
        // follow for these four keys.
        QTest::keyClicks(dialog.bodyBox(), QStringLiteral("xy"));
        QTest::keyClick(dialog.bodyBox(), Qt::Key_Backspace);
        QTest::keyClick(dialog.bodyBox(), Qt::Key_Left);
        settle();
        // The body is a multi-line box: its start is the start of the text.
        EXPECT_EQ(spoken().mid(n), (QStringList{ QStringLiteral("エックス"), QStringLiteral("ワイ"),
                                       QStringLiteral("バック　ワイ"), QStringLiteral("エックス　　ブントー") }));
        // F1 speaks the dialog's help without changing the text, and the body is still "x"
        // afterwards.
        QTest::keyClick(dialog.bodyBox(), Qt::Key_F1);
        settle();
        EXPECT_TRUE(spoken().last().contains(QStringLiteral("スレッドに返事を書き込むダイアログです")))
            << spoken().last().toStdString();
        EXPECT_EQ(dialog.bodyBox()->toPlainText(), QStringLiteral("x"));
        // Escape closes the dialog, and closing it stores the dialog's placement, which the check
        // on FormLocation/WriteDlg/Width below relies on.
        QTest::keyClick(dialog.bodyBox(), Qt::Key_Escape);
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(stored(QStringLiteral("FormLocation/WriteDlg/Width")).isValid());
}

} // namespace
