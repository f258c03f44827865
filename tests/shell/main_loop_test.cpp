#include "shell/MainLoopFixture.h"

#include <QFile>

#include "platform/Migemo.h"

TEST_F(MainLoopTest, StartFillsTheWindowAndRunsTheMainTimer)
{
    ASSERT_TRUE(start());
    EXPECT_FALSE(loop->m_end);
    // The board-menu download fails here, so the program works from the saved list.
    EXPECT_TRUE(view.calls.contains(QStringLiteral("offline")));
    EXPECT_TRUE(view.calls.contains(QStringLiteral("fillTree")));
    EXPECT_GE(view.listUpdates, 1);
    EXPECT_EQ(view.levels, (QList<int> { 10, 6, 5 }));
    EXPECT_EQ(view.counterCurrent, menu->getIndex());
    EXPECT_EQ(view.counterTotal, 6);
    EXPECT_FALSE(loop->m_migemo);

    const struct {
        const QTimer &timer;
        int interval;
        bool active;
    } timers[] = {
        { loop->timerRead(), 100, true },
        { loop->timerMouse(), 250, false },
        { loop->timerNumber(), 400, false },
        { loop->timerAllRead(), 100, false },
        { loop->timerSrvBlock(), 10, true },
    };
    for (const auto &t : timers) {
        EXPECT_EQ(t.timer.interval(), t.interval);
        EXPECT_EQ(t.timer.isActive(), t.active) << t.interval;
        EXPECT_FALSE(t.timer.isSingleShot());
    }
}

TEST_F(MainLoopTest, StartProbesMigemo)
{
    Migemo migemo;
    if (!migemo.open(Migemo::findDictionary(dir.path())))
        GTEST_SKIP() << "no C/Migemo dictionary installed";
    writeFiles();
    loop.reset();
    menu = std::make_unique<VoiceMenu>(context());
    loop = std::make_unique<MainLoop>(
        *menu, *speech, *settings, view, keytable, poweroff, screenReaders, &migemo);
    ASSERT_TRUE(loop->start());
    EXPECT_TRUE(loop->m_migemo);
}

TEST_F(MainLoopTest, FailedStartEndsAfterTheMessageIsSpoken)
{
    // A help file but no board list and no network: the voice menu cannot start.
    writeFiles();
    QFile::remove(path(QStringLiteral("board.list")));
    loop.reset();
    menu = std::make_unique<VoiceMenu>(context());
    loop = std::make_unique<MainLoop>(*menu, *speech, *settings, view, keytable, poweroff, screenReaders);
    ASSERT_FALSE(loop->start());
    EXPECT_TRUE(loop->m_end);
    EXPECT_TRUE(loop->timerRead().isActive());
    EXPECT_FALSE(view.calls.contains(QStringLiteral("fillTree")));
    EXPECT_EQ(view.listUpdates, 0);

    control.fireStart();
    loop->timerReadTick();
    EXPECT_FALSE(view.terminated);
    EXPECT_TRUE(loop->timerRead().isActive());
    control.fireStop();
    loop->timerReadTick();
    EXPECT_TRUE(view.terminated);
    EXPECT_FALSE(loop->timerRead().isActive());
    EXPECT_EQ(poweroff.calls, 0);
}

TEST_F(MainLoopTest, ExitSequenceRunsOnceSpeechHasFinished)
{
    const struct {
        const char *exitMode;
        bool poweredOff;
    } rows[] = { { "1", false }, { "3", true } };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.exitMode);
        view = FakeMainView();
        view.lines = Categories;
        poweroff.calls = 0;
        settings->setValue(Setting::ExitMode, QString::fromLatin1(r.exitMode));
        ASSERT_TRUE(start());
        view.calls.clear();

        // The exit item of the main menu: enter() says the program is to end.
        menu->select(6, true);
        command({ VkEnter });
        control.speaking = true; // the farewell is still being spoken
        control.fireStart();
        ASSERT_TRUE(loop->m_end);
        loop->timerReadTick();
        EXPECT_FALSE(view.terminated);

        control.fireStop();
        loop->timerReadTick();
        ASSERT_TRUE(view.terminated);
        QStringList expected { QStringLiteral("restoreSystemColors"), QStringLiteral("savePlacement"),
            QStringLiteral("hook off") };
        if (r.poweredOff)
            expected << QStringLiteral("powerOff");
        expected << QStringLiteral("terminate");
        const qsizetype from = view.calls.indexOf(QStringLiteral("restoreSystemColors"));
        ASSERT_GE(from, 0);
        EXPECT_EQ(view.calls.mid(from), expected);
        EXPECT_EQ(poweroff.calls, r.poweredOff ? 1 : 0);
    }
}

TEST_F(MainLoopTest, LostEndOfSpeechIsRecovered)
{
    ASSERT_TRUE(start());
    key('Q', true, true); // ends without the exit menu
    ASSERT_TRUE(loop->m_end);
    control.fireStart();
    // The engine falls silent without reporting it.
    control.speaking = false;
    loop->timerReadTick();
    EXPECT_FALSE(view.terminated);
    EXPECT_TRUE(speech->m_SpeechDone);
    loop->timerReadTick();
    EXPECT_TRUE(view.terminated);
}

TEST_F(MainLoopTest, CommandQueueTurnsDoublePressesIntoOtherCommands)
{
    const struct {
        const char *name;
        bool fromBoards; // else from the category list
        std::initializer_list<int> keys;
        int menuAfter;
        bool nothingSpoken = false;
    } rows[] = {
        { "enter", false, { VkEnter }, 33 },
        { "enter twice bookmarks instead of entering twice", false, { VkEnter, VkEnter }, 1, true },
        { "a modifier between the presses keeps the double press", false, { VkEnter, VkShift, VkEnter }, 1, true },
        { "enter then back: both, in that order", false, { VkEnter, VkEsc }, 1 },
        { "back", true, { VkEsc }, 1 },
        { "back twice goes to the main menu", true, { VkEsc, VkEsc }, 0 },
        { "back then enter: both, in that order", true, { VkEsc, VkEnter }, 33 },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(start());
        if (r.fromBoards)
            toBoards();
        else
            toCategories(1);
        const int stops = control.stops;
        const int spoken = control.spoken.size();
        view.treeUpdates = 0;
        for (int k : r.keys)
            key(k);
        EXPECT_TRUE(loop->timerMouse().isActive());
        loop->timerMouseTick();
        EXPECT_FALSE(loop->timerMouse().isActive());
        EXPECT_EQ(loop->cmdCount(), 0);
        EXPECT_EQ(menu->getMenuNo(), r.menuAfter);
        if (r.menuAfter == 0) {
            EXPECT_GT(control.stops, stops);
        }
        if (r.nothingSpoken) {
            // Nothing was entered: the double press is a bookmark command, not an entry.
            EXPECT_EQ(control.spoken.size(), spoken);
        } else {
            EXPECT_GT(view.treeUpdates, 0); // the display was refreshed
            EXPECT_EQ(view.caption, QStringLiteral("Talvoro     "));
        }
        control.finish();
    }
}

TEST_F(MainLoopTest, QueueHoldsSixCommandsAndDropsTheRest)
{
    ASSERT_TRUE(start());
    const int codes[] = { 2, 1, 1, 4, 1, 1, 4, 4 };
    for (int c : codes)
        loop->queueCommand(c);
    for (int i = 0; i < MainLoop::QueueSize; ++i)
        EXPECT_EQ(loop->cmdQueue(i), codes[i]) << i;
    EXPECT_GT(loop->cmdCount(), MainLoop::QueueSize);
    // The first two differ: one back command from the main menu.
    loop->timerMouseTick();
    EXPECT_EQ(menu->getMenu(), MenuId::Main);
    EXPECT_EQ(loop->cmdCount(), 0);
    EXPECT_FALSE(loop->m_end);
}

TEST_F(MainLoopTest, CommandsArrivingWhileBusyOrDuringADownloadAreDropped)
{
    ASSERT_TRUE(start());
    toCategories(1);
    loop->m_busy = true;
    loop->queueCommand(MainLoop::CmdEnter);
    loop->timerMouseTick();
    EXPECT_EQ(loop->cmdCount(), 0);
    EXPECT_EQ(menu->getMenu(), MenuId::Categories);
    loop->m_busy = false;

    // A mouse command queued during a download must not start another one.
    web.setDownloading(true);
    loop->queueCommand(MainLoop::CmdEnter);
    loop->timerMouseTick();
    EXPECT_EQ(loop->cmdCount(), 0);
    EXPECT_EQ(menu->getMenu(), MenuId::Categories);
    web.setDownloading(false);
    loop->timerMouseTick(); // nothing left over
    EXPECT_EQ(menu->getMenu(), MenuId::Categories);
}

TEST_F(MainLoopTest, HelpKeyReadsTheMenuHelpAndTheMessageBoxGrowsWhileItIsRead)
{
    ASSERT_TRUE(start());
    press(VkF1);
    EXPECT_TRUE(loop->bigStep());
    loop->timerMouseTick();
    EXPECT_TRUE(menu->isHelpReading());
    EXPECT_TRUE(lastSpoken().startsWith(QStringLiteral("メインメニューのヘルプ。")));
    release(VkF1);
    EXPECT_FALSE(loop->bigStep());

    control.fireStart();
    loop->timerReadTick();
    loop->timerReadTick();
    EXPECT_EQ(view.calls.count(QStringLiteral("expand")), 1);
    EXPECT_TRUE(loop->textExpanded());

    control.fireStop(); // ends the help reading
    EXPECT_FALSE(menu->isHelpReading());
    menu->select(2, true);
    loop->timerReadTick();
    EXPECT_EQ(view.calls.count(QStringLiteral("shrink")), 1);
    EXPECT_EQ(view.selectedRow, 1);
    EXPECT_FALSE(loop->textExpanded());
}

TEST_F(MainLoopTest, AudioEventsShowTheSpokenTextAndTheIndicator)
{
    const struct {
        const char *fontSize;
        bool face;
        QString prefix;
    } rows[] = {
        { "11", true, QStringLiteral("　（ ‘   ‘） ＜  ") },
        { "14", false, QStringLiteral(" ") },
    };
    ASSERT_EQ(MainLoop::FacePrefix.size(), 13);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.fontSize);
        ASSERT_TRUE(start());
        settings->setValue(Setting::FontSize, QString::fromLatin1(r.fontSize));
        toCategories(3);
        control.fireStart();
        EXPECT_FALSE(speech->m_SpeechDone);
        EXPECT_TRUE(view.speakingIndicator);
        EXPECT_EQ(view.faceVisible, r.face);
        EXPECT_EQ(view.messageText, r.prefix + QStringLiteral("3,カテゴリ3"));
        EXPECT_EQ(view.selStart, 0);
        EXPECT_EQ(view.selLen, 0);
        EXPECT_EQ(loop->selStart(), 0);
        EXPECT_EQ(loop->selLen(), 0);
        control.fireStop();
        EXPECT_FALSE(view.speakingIndicator);
        EXPECT_TRUE(speech->m_SpeechDone);
    }
}

TEST_F(MainLoopTest, ScreenReadersAreSilencedOnlyWhileSpeaking)
{
    ASSERT_TRUE(start());
    const int idle = screenReaders.blocks;
    loop->timerScreenReaderBlockTick();
    EXPECT_EQ(screenReaders.blocks, idle);
    control.fireStart();
    const int before = screenReaders.blocks;
    loop->timerScreenReaderBlockTick();
    EXPECT_EQ(screenReaders.blocks, before + 1);
}

// Shown but not yet activated by the window system: the program is not in the background, and
// its first activation is no return to be announced.
TEST_F(MainLoopTest, WindowNotYetActivatedIsNoOtherProgramInFront)
{
    view.foreground = MainView::Foreground::Other;
    ASSERT_TRUE(start());
    const int spoken = int(control.spoken.size());
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 1);
    EXPECT_FALSE(view.minimized);
    EXPECT_FALSE(speech->m_background);
    view.foreground = MainView::Foreground::Main;
    loop->timerReadTick();
    EXPECT_EQ(int(control.spoken.size()), spoken);
    // From then on another program in front is tracked as before.
    view.foreground = MainView::Foreground::Other;
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 0);
    EXPECT_TRUE(view.minimized);
}

TEST_F(MainLoopTest, ForegroundChangesMinimiseAndGreet)
{
    ASSERT_TRUE(start());
    settings->setValue(Setting::WindowSize, QStringLiteral("1"));
    toCategories(2);
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 1);

    // Another program comes to the front while speaking: minimised, reading stopped.
    control.fireStart();
    press(VkF1); // F1 held: big steps
    const int stops = control.stops;
    view.foreground = MainView::Foreground::Other;
    view.pid = 4242;
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 0);
    EXPECT_TRUE(view.calls.contains(QStringLiteral("minimize")));
    EXPECT_FALSE(loop->bigStep());
    EXPECT_GT(control.stops, stops);
    EXPECT_TRUE(speech->m_background);
    control.finish();
    const int spoken = control.spoken.size();
    speech->speakText(QStringLiteral("聞こえない"));
    EXPECT_EQ(control.spoken.size(), spoken);

    // Back again: window size from the settings, pointer on the anchor, the menu's name.
    view.calls.clear();
    view.foreground = MainView::Foreground::Main;
    view.pid = 100;
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 1);
    EXPECT_FALSE(speech->m_background);
    EXPECT_TRUE(view.calls.contains(QStringLiteral("maximized")));
    EXPECT_TRUE(view.calls.contains(QStringLiteral("anchor")));
    EXPECT_EQ(lastSpoken(), QStringLiteral("Talvoro,カテゴリー選択メニュー"));
    // Staying in front says nothing more.
    control.finish();
    const int after = control.spoken.size();
    loop->timerReadTick();
    EXPECT_EQ(control.spoken.size(), after);
}

TEST_F(MainLoopTest, ReturningToTheMainMenuSaysItsName)
{
    ASSERT_TRUE(start());
    loop->timerReadTick(); // the window system has put the window in front
    view.foreground = MainView::Foreground::Other;
    loop->timerReadTick();
    view.foreground = MainView::Foreground::Main;
    loop->timerReadTick();
    EXPECT_EQ(lastSpoken(), QStringLiteral("Talvoro,メインメニュー"));
    EXPECT_TRUE(view.calls.contains(QStringLiteral("normal")));
}

TEST_F(MainLoopTest, ForegroundWhileADialogIsOpen)
{
    ASSERT_TRUE(start());
    toCategories(2);
    loop->timerReadTick();
    loop->openDialog();
    EXPECT_TRUE(loop->dialogOpen());
    EXPECT_EQ(view.calls.last(), QStringLiteral("hook off"));

    // Our dialog in front (same process): state 2, nothing said.
    view.foreground = MainView::Foreground::Dialog;
    view.fgCaption = QStringLiteral("書き込み");
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 2);
    control.finish();
    const int spoken = control.spoken.size();

    // Away to another program and staying there: no minimising, no stopping, silence.
    view.calls.clear();
    view.foreground = MainView::Foreground::Other;
    view.pid = 4242;
    view.fgCaption = QStringLiteral("エディタ");
    for (int i = 0; i < 3; ++i) {
        loop->timerReadTick();
        EXPECT_EQ(loop->fgState(), 0);
    }
    EXPECT_FALSE(view.calls.contains(QStringLiteral("minimize")));
    EXPECT_EQ(control.spoken.size(), spoken);

    // Back to the dialog: one tick as another program, then the dialog's caption is said.
    view.foreground = MainView::Foreground::Dialog;
    view.pid = 100;
    view.fgCaption = QStringLiteral("書き込み");
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 0);
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 2);
    EXPECT_EQ(lastSpoken(), QStringLiteral("Talvoro,書き込み"));

    press(VkF1);
    view.calls.clear();
    loop->closeDialog();
    EXPECT_EQ(view.calls, (QStringList { QStringLiteral("bringToFront"), QStringLiteral("hook on") }));
    EXPECT_FALSE(loop->dialogOpen());
    EXPECT_FALSE(loop->bigStep());
}

// A dialog closes before the window system has made the window active again (asynchronous on
// X11): a tick in between sees none of ours in front, yet what follows the dialog is heard.
TEST_F(MainLoopTest, WhatFollowsAClosedDialogIsHeardBeforeTheWindowIsActiveAgain)
{
    ASSERT_TRUE(start());
    loop->timerReadTick();
    loop->openDialog();
    view.foreground = MainView::Foreground::Dialog;
    loop->timerReadTick();
    view.foreground = MainView::Foreground::Other;
    loop->timerReadTick();
    EXPECT_TRUE(speech->m_background);
    loop->closeDialog();
    speech->speakText(QStringLiteral("キャンセルしました"));
    EXPECT_EQ(lastSpoken(), QStringLiteral("キャンセルしました"));
}

// A dialog opens before the window system has activated it: a tick in between sees none of ours
// in front, yet what the dialog says as it opens is heard; once it has been in front, leaving it
// for another program is that again.
TEST_F(MainLoopTest, WhatADialogSaysAsItOpensIsHeardBeforeItIsActive)
{
    ASSERT_TRUE(start());
    loop->timerReadTick();
    // The main window was not in front at the last tick (a dialog before this one had just closed).
    view.foreground = MainView::Foreground::Other;
    loop->timerReadTick();
    ASSERT_TRUE(speech->m_background);
    loop->openDialog();
    speech->speakText(QStringLiteral("スレ立てダイアログ"));
    EXPECT_EQ(lastSpoken(), QStringLiteral("スレ立てダイアログ"));
    loop->timerReadTick();
    EXPECT_FALSE(speech->m_background);
    speech->speakText(QStringLiteral("タイトルが空欄なので書き込めません。"));
    EXPECT_EQ(lastSpoken(), QStringLiteral("タイトルが空欄なので書き込めません。"));
    view.foreground = MainView::Foreground::Dialog;
    loop->timerReadTick();
    EXPECT_EQ(loop->fgState(), 2);
    view.foreground = MainView::Foreground::Other;
    view.pid = 4242;
    loop->timerReadTick();
    EXPECT_TRUE(speech->m_background);
}

TEST_F(MainLoopTest, LongDialogCaptionIsCutAtTwoHundredFiftyBytes)
{
    ASSERT_TRUE(start());
    loop->timerReadTick(); // the window system has put the window in front
    loop->openDialog();
    view.foreground = MainView::Foreground::Dialog;
    loop->timerReadTick(); // and then the dialog
    view.foreground = MainView::Foreground::Other;
    view.pid = 4242;
    loop->timerReadTick();
    view.foreground = MainView::Foreground::Dialog;
    view.pid = 100;
    loop->timerReadTick();
    view.fgCaption = QStringLiteral("a") + QString(200, QChar(0x3042)); // 1 + 400 bytes
    loop->timerReadTick();
    ASSERT_EQ(loop->fgState(), 2);
    EXPECT_EQ(lastSpoken(), QStringLiteral("Talvoro,a") + QString(124, QChar(0x3042)));
}

TEST_F(MainLoopTest, ResizeStoresTheWindowSize)
{
    ASSERT_TRUE(start());
    const struct {
        Qt::WindowStates state;
        const char *stored;
    } rows[] = {
        { Qt::WindowNoState, "0" },
        { Qt::WindowMaximized, "1" },
        { Qt::WindowMinimized, "1" }, // unchanged
        { Qt::WindowMinimized | Qt::WindowMaximized, "1" },
        { Qt::WindowActive, "0" },
    };
    for (const auto &r : rows) {
        view.calls.clear();
        loop->onResize(r.state);
        EXPECT_EQ(settings->value(Setting::WindowSize), QString::fromLatin1(r.stored)) << int(r.state);
        EXPECT_EQ(view.calls, QStringList { QStringLiteral("switchFontSize") });
    }
}

TEST_F(MainLoopTest, CloseBoxOpensTheExitMenuOrEnds)
{
    const struct {
        const char *exitMode;
        bool ends;
        int menuAfter;
    } rows[] = { { "1", true, 0 }, { "2", false, 7 }, { "3", true, 0 } };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.exitMode);
        settings->setValue(Setting::ExitMode, QString::fromLatin1(r.exitMode));
        ASSERT_TRUE(start());
        toCategories(1);
        loop->closeRequested();
        EXPECT_EQ(loop->m_end, r.ends);
        EXPECT_EQ(menu->getMenuNo(), r.menuAfter);
        EXPECT_FALSE(view.terminated);
    }
}

TEST_F(MainLoopTest, PostAddressOutsideTheThreadMenusIsEmpty)
{
    ASSERT_TRUE(start());
    bool machibbs = true;
    bool suretate = true;
    EXPECT_TRUE(loop->getUrl(machibbs, suretate).isEmpty());
    EXPECT_TRUE(machibbs);
    EXPECT_TRUE(suretate);
}

TEST_F(MainLoopTest, AllReadDoesNotStartOutsideTheBookmarkMenu)
{
    ASSERT_TRUE(start());
    toCategories(1);
    key('A');
    EXPECT_TRUE(loop->timerAllRead().isActive());
    loop->timerAllReadTick();
    EXPECT_FALSE(loop->timerAllRead().isActive());
    EXPECT_EQ(loop->allreadState(), MainLoop::AllReadStep::NextBookmark);
    EXPECT_EQ(loop->allreadPos(), 0);
    EXPECT_EQ(menu->getMenu(), MenuId::Categories);

    // In the bookmark menu the run starts, and ends at once when there is no bookmark.
    key('B');
    ASSERT_EQ(menu->getMenu(), MenuId::ThreadBookmarks);
    control.finish();
    key('A');
    loop->timerAllReadTick();
    EXPECT_FALSE(loop->timerAllRead().isActive());
    EXPECT_EQ(loop->allreadState(), MainLoop::AllReadStep::NextBookmark);
}
