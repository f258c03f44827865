/*
 * Unit tests of MouseInput against the MainLoopTest fixture's loop, menu and recording view, with
 * no real window. Each test calls start() first and only then builds the MouseInput, which is
 * bound to that loop, menu and view. Raw button and move messages go in through onMessage and
 * wheel turns through mouseWheel. The checks read what landed in the loop's command queue, the
 * menu's index and what the view recorded: anchor moves, selected row, counter and tree updates.
 * The static helpers wheelSteps and canPlaceWindows are checked on tables of their own.
 */
#include "shell/MainLoopFixture.h"
#include "shell/MouseInput.h"

namespace
{

class MouseInputTest : public MainLoopTest
{
protected:
    // The MouseInput is built only after start() succeeded, because it binds to *loop and *menu;
    // returning false lets each caller ASSERT on it.
    bool startWithMouse()
    {
        if (!start())
            return false;
        mouse = std::make_unique<MouseInput>(*loop, *menu, view);
        return true;
    }
    // A click is a down message then an up message at one point; the buttons test shows that only
    // the up queues a command.
    void click(int down, int up, int x = 10, int y = 20)
    {
        mouse->onMessage(down, x, y);
        mouse->onMessage(up, x, y);
    }
    // Reassigned by each startWithMouse call, so every table row in the buttons test gets a fresh
    // MouseInput.
    std::unique_ptr<MouseInput> mouse;
};

} // namespace

// Steps are rotation over a notch of 120, sign flipped so turns towards the user go down; halves
// round to even: -180 is 1.5 and gives 2, -300 is 2.5 and gives 2, -420 is 3.5 and gives 4. With
// bigStep the count is scaled by 100: -3 is 300/120 = 2.5 and gives 2, and -1 is 0.83 and gives 1.
TEST(MouseWheelSteps, RoundToNearestWithHalvesToEven)
{
    const struct {
        int rotation;
        bool bigStep;
        int steps;
    } rows[] = {
        { -120, false, 1 }, // one notch towards the user: one item down
        { 120, false, -1 },
        { 60, false, 0 }, // half a notch: the current item again
        { -60, false, 0 },
        { 180, false, -2 },
        { -180, false, 2 },
        { -300, false, 2 },
        { -420, false, 4 },
        { -100, false, 1 },
        { 0, false, 0 },
        { -120, true, 100 },
        { 120, true, -100 },
        { -3, true, 2 }, // 2.5
        { -9, true, 8 }, // 7.5
        { -1, true, 1 }, // 0.83
        { 32767, false, -273 },
    };
    for (const auto &r : rows) {
        // Tags each failure with its row's rotation, and with "held" for bigStep rows.
        SCOPED_TRACE(testing::Message() << r.rotation << (r.bigStep ? " held" : ""));
        EXPECT_EQ(MouseInput::wheelSteps(r.rotation, r.bigStep), r.steps);
    }
}

// Window placement is decided by the platform name alone: xcb and offscreen allow it, and both
// wayland names refuse it.
TEST(MouseWindowPlacement, OnlyWhereTheWindowSystemAllowsIt)
{
    EXPECT_TRUE(MouseInput::canPlaceWindows(QStringLiteral("xcb")));
    EXPECT_TRUE(MouseInput::canPlaceWindows(QStringLiteral("offscreen")));
    EXPECT_FALSE(MouseInput::canPlaceWindows(QStringLiteral("wayland")));
    EXPECT_FALSE(MouseInput::canPlaceWindows(QStringLiteral("wayland-egl")));
}

// Normal state: the window follows the pointer. Maximised or minimised: the window stays and
// the list's selection is put back on the menu's item.
TEST_F(MouseInputTest, WindowFollowsThePointerOnlyInTheNormalState)
{
    ASSERT_TRUE(startWithMouse());
    toCategories(4);
    // -1 marks "never written", so the checks can tell whether the mouse touched the selection.
    view.selectedRow = -1;
    mouse->onMessage(MouseInput::MouseMove, 300, 200);
    mouse->onMessage(MouseInput::MouseMove, -5, 1000);
    // In the normal state every move reaches the view's anchor unchanged, the negative x included.
    EXPECT_EQ(view.anchorMoves, (QList<QPoint> { { 300, 200 }, { -5, 1000 } }));
    EXPECT_EQ(view.selectedRow, -1);

    view.anchorMoves.clear();
    view.normalWindow = false;
    mouse->onMessage(MouseInput::MouseMove, 310, 210);
    EXPECT_TRUE(view.anchorMoves.isEmpty());
    // Not normal: no anchor move, and the 0-based row is set from the menu's index 4, giving 3.
    EXPECT_EQ(view.selectedRow, 3);
    // A list shorter than the index keeps its selection.
    view.selectedRow = -1;
    view.lines = 3;
    mouse->onMessage(MouseInput::MouseMove, 310, 210);
    // Row 3 needs at least 4 lines, so with 3 lines the selection is left alone.
    EXPECT_EQ(view.selectedRow, -1);
    // Pointer moves never queue a command.
    EXPECT_EQ(loop->cmdCount(), 0);
}

TEST_F(MouseInputTest, ButtonsQueueEnterBackAndHelp)
{
    const struct {
        const char *name;
        int down, up;
        int code; // 0: nothing queued
    } rows[] = {
        { "left", MouseInput::LeftDown, MouseInput::LeftUp, MainLoop::CmdEnter },
        { "right", MouseInput::RightDown, MouseInput::RightUp, MainLoop::CmdBack },
        { "middle", MouseInput::MiddleDown, MouseInput::MiddleUp, MainLoop::CmdHelp },
        { "double clicks only as their ups", MouseInput::LeftDoubleClick, MouseInput::RightDoubleClick, 0 },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Restarting per row resets the queue, so each row's count starts at 0.
        ASSERT_TRUE(startWithMouse());
        mouse->onMessage(r.down, 1, 1);
        EXPECT_EQ(loop->cmdCount(), 0);
        mouse->onMessage(r.up, 1, 1);
        EXPECT_EQ(loop->cmdCount(), r.code ? 1 : 0);
        if (r.code) {
            EXPECT_EQ(loop->cmdQueue(0), r.code);
            // A queued button command also starts the mouse timer; timerMouseTick is what serves
            // the queue later.
            EXPECT_TRUE(loop->timerMouse().isActive());
        }
    }
}

TEST_F(MouseInputTest, OneClickEntersTwoClicksAreSpecialDoubleRightGoesToMain)
{
    ASSERT_TRUE(startWithMouse());
    toCategories(1);
    click(MouseInput::LeftDown, MouseInput::LeftUp);
    loop->timerMouseTick();
    EXPECT_EQ(menu->getMenu(), MenuId::Boards);
    control.finish();

    // Two clicks in one window of the queue: Special, not two entries.
    menu->select(1, true);
    click(MouseInput::LeftDown, MouseInput::LeftUp);
    // Both clicks arrive before timerMouseTick, so the loop treats them as one double command
    // (Special: a bookmark is added), not two entries.
    click(MouseInput::LeftDown, MouseInput::LeftUp);
    loop->timerMouseTick();
    EXPECT_EQ(menu->getMenu(), MenuId::Boards);
    EXPECT_EQ(lastSpoken(), QStringLiteral("板ブックマークに登録しました。"));
    control.finish();

    control.fireStart();
    const int stops = control.stops;
    // A double right click goes back to the Main menu and raises control.stops, counted from after
    // fireStart.
    click(MouseInput::RightDown, MouseInput::RightUp);
    click(MouseInput::RightDown, MouseInput::RightUp);
    loop->timerMouseTick();
    EXPECT_EQ(menu->getMenu(), MenuId::Main);
    EXPECT_GT(control.stops, stops);
}

// Middle button held, one notch towards the user, button released: 100 items down, then help.
TEST_F(MouseInputTest, MiddleButtonMakesTheWheelStepByHundredThenAsksForHelp)
{
    ASSERT_TRUE(startWithMouse());
    toCategories(2);
    // The held middle button turns on bigStep until its release.
    mouse->onMessage(MouseInput::MiddleDown, 1, 1);
    EXPECT_TRUE(loop->bigStep());
    view.treeUpdates = 0;
    mouse->mouseWheel(-MouseInput::WheelNotch);
    // 2 + 100 is clamped to the last category; the view's row is 0-based (Categories - 1) and its
    // counter 1-based (Categories), with a single tree refresh.
    EXPECT_EQ(menu->getIndex(), Categories); // 2 + 100 stops at the last
    EXPECT_EQ(view.selectedRow, Categories - 1);
    EXPECT_EQ(view.counterCurrent, Categories);
    EXPECT_EQ(view.treeUpdates, 1);
    mouse->onMessage(MouseInput::MiddleUp, 1, 1);
    // The release turns bigStep off and queues a help command.
    EXPECT_FALSE(loop->bigStep());
    EXPECT_EQ(loop->cmdQueue(0), MainLoop::CmdHelp);
    control.finish();

    // Released, one notch away from the user: one item up; half a notch: the item again.
    mouse->mouseWheel(MouseInput::WheelNotch);
    EXPECT_EQ(menu->getIndex(), Categories - 1);
    const int spoken = control.spoken.size();
    // 60 is half a notch and rounds to 0 steps: the index stays, but the item is spoken again.
    mouse->mouseWheel(60);
    EXPECT_EQ(menu->getIndex(), Categories - 1);
    EXPECT_GT(control.spoken.size(), spoken);
}

// While a command runs the wheel only refreshes the display.
TEST_F(MouseInputTest, WheelWhileBusyOnlyRefreshesTheDisplay)
{
    ASSERT_TRUE(startWithMouse());
    toCategories(5);
    view.selectedRow = -1;
    view.treeUpdates = 0;
    // m_busy is set directly to fake a running command; the wheel then moves nothing but still
    // refreshes the row (4 for index 5), the counter and the tree.
    loop->m_busy = true;
    mouse->mouseWheel(-MouseInput::WheelNotch);
    loop->m_busy = false;
    EXPECT_EQ(menu->getIndex(), 5);
    EXPECT_EQ(view.selectedRow, 4);
    EXPECT_EQ(view.counterCurrent, 5);
    EXPECT_EQ(view.treeUpdates, 1);
}
