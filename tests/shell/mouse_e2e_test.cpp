// The mouse on the real main window: synthesized pointer events through the window system's
// path (offscreen), transcript speech.
#include <gtest/gtest.h>

#include <QCursor>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include "MainWindowE2E.h"

namespace {

class MouseE2E : public MainWindowE2E {
protected:
    QWindow *window() const { return app->mainForm()->windowHandle(); }
    QListWidget *list() const { return app->mainForm()->findChild<QListWidget *>(); }

    void click(Qt::MouseButton button)
    {
        QTest::mouseClick(window(), button, {}, QPoint(300, 150));
        settle();
    }
    // One wheel event of `rotation` (120 a notch, positive away from the user).
    void wheel(int rotation)
    {
        const QPointF local(300, 150);
        QWheelEvent event(local, window()->mapToGlobal(local), QPoint(), QPoint(0, rotation), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window(), &event);
        settle();
    }
};

TEST_F(MouseE2E, WindowFollowsThePointerInTheNormalStateOnly)
{
    startApp();
    MainForm *form = app->mainForm();
    ASSERT_TRUE(window());
    const QTreeWidget *tree = form->findChild<QTreeWidget *>();
    ASSERT_TRUE(tree);

    const QPoint pointer = window()->mapToGlobal(QPoint(500, 300));
    QTest::mouseMove(window(), QPoint(500, 300));
    settle();
    // The pointer now rests on the list column's left edge, half-way down.
    const QPoint onForm = form->mapFromGlobal(pointer);
    const int treeRight = tree->mapTo(form, QPoint(tree->width(), 0)).x();
    EXPECT_LE(qAbs(onForm.x() - treeRight), 1);
    EXPECT_EQ(onForm.y(), form->height() / 2);

    // Near a screen's edge the window stops there, whole on the screen.
    form->resize(400, 300);
    settle();
    const QRect screen = form->screen()->availableGeometry();
    QTest::mouseMove(window(), window()->mapFromGlobal(screen.topLeft() + QPoint(5, 5)));
    settle();
    EXPECT_TRUE(screen.contains(form->frameGeometry())) << form->frameGeometry().x() << "," << form->frameGeometry().y();

    // Maximised the window stays; the list's selection is put back on the menu's item.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    form->setWindowState(Qt::WindowMaximized);
    settle();
    const QPoint maximisedAt = form->pos();
    list()->setCurrentRow(5);
    QTest::mouseMove(window(), QPoint(40, 40));
    settle();
    EXPECT_EQ(form->pos(), maximisedAt);
    EXPECT_EQ(list()->currentRow(), 1);
}

TEST_F(MouseE2E, ButtonsAndWheelDriveTheMenu)
{
    startApp();
    VoiceMenu *menu = app->voiceMenu();

    // One notch towards the user: the next item, said and selected in the list.
    wheel(-120);
    EXPECT_EQ(menu->getIndex(), 1);
    EXPECT_EQ(lastSpoken(), QStringLiteral("1,カテゴリー選択(C)"));
    EXPECT_EQ(list()->currentRow(), 0);

    // A touchpad's parts of a notch add up to one step, not one repeat of the item each.
    const qsizetype spokenBefore = transcriptLines(transcript).size();
    for (int i = 0; i < 4; ++i)
        wheel(-40);
    EXPECT_EQ(menu->getIndex(), 2);
    EXPECT_EQ(transcriptLines(transcript).size() - spokenBefore, 1);
    wheel(120);
    EXPECT_EQ(menu->getIndex(), 1);
    // A turn of a notch and a half is two items, as the wheel's rounding says.
    wheel(-180);
    EXPECT_EQ(menu->getIndex(), 3);
    wheel(240);
    EXPECT_EQ(menu->getIndex(), 1);

    click(Qt::LeftButton);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("カテゴリー選択メニューです"));

    // The middle button held makes one notch 100 items (here: to the last category); its release asks for help.
    QTest::mousePress(window(), Qt::MiddleButton, {}, QPoint(300, 150));
    EXPECT_TRUE(app->mainLoop()->bigStep());
    wheel(-120);
    EXPECT_EQ(menu->getIndex(), 2);
    EXPECT_EQ(lastSpoken(), QStringLiteral("2,趣味"));
    QTest::mouseRelease(window(), Qt::MiddleButton, {}, QPoint(300, 150));
    EXPECT_FALSE(app->mainLoop()->bigStep());
    EXPECT_EQ(app->mainLoop()->cmdQueue(0), int(MainLoop::CmdHelp));
    serveQueue();

    click(Qt::RightButton);
    serveQueue();
    EXPECT_EQ(lastSpoken(), QStringLiteral("メインメニューです"));

    // With the hooks off (a dialog open) the mouse does nothing.
    app->mainForm()->setHookEnabled(false);
    click(Qt::LeftButton);
    EXPECT_EQ(app->mainLoop()->cmdCount(), 0);
    const int index = menu->getIndex();
    wheel(-120);
    EXPECT_EQ(menu->getMenu(), MenuId::Main);
    EXPECT_EQ(menu->getIndex(), index);
}

} // namespace

namespace {

// Another program in front minimises the window; coming back restores it, puts the pointer on the
// anchor point and names the menu.
TEST_F(MouseE2E, ReturningFromAnotherProgramPutsThePointerOnTheAnchor)
{
    startApp();
    MainForm *form = app->mainForm();
    app->mainLoop()->timerReadTick();
    QApplication::setActiveWindow(nullptr);
    app->mainLoop()->timerReadTick();
    EXPECT_TRUE(form->isMinimized());

    QCursor::setPos(0, 0);
    QApplication::setActiveWindow(form);
    app->mainLoop()->timerReadTick();
    settle();
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(lastSpoken(), QStringLiteral("Talvoro,メインメニュー"));
    const QTreeWidget *tree = form->findChild<QTreeWidget *>();
    const QPoint onForm = form->mapFromGlobal(QCursor::pos());
    EXPECT_LE(qAbs(onForm.x() - tree->mapTo(form, QPoint(tree->width(), 0)).x()), 1);
    EXPECT_EQ(onForm.y(), form->height() / 2);
}

} // namespace
