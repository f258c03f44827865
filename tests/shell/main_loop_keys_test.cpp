/*
 * Drives MainLoop's key handling through the MainLoopTest fixture: press, release and key feed
 * keystrokes, and each test checks the menu position, the fake view's records, the spoken list,
 * the recording synth or the command queue. The tests cover typed numbers and their timer,
 * stepping by one, ten or to the end, left and right under the reversal setting, queued commands
 * that run before later keys, Alt combinations re-sent with the hooks off, the state in which a
 * download fixes the menu, and the letter, quit, end and page keys. Most table-driven tests call
 * start() again for each row.
 */
#include "shell/MainLoopFixture.h"

#include <limits>

namespace
{
using Events = QList<QPair<int, bool>>;
}

// Each digit is spoken at once, but the jump waits for the number timer. With two digits against a
// two-digit count the timer is set to 1 ms, and a single digit waits the full 400 ms. Keypad codes
// 97 and 98 act as "1" and "2".
TEST_F(MainLoopTest, TypedNumbersJumpToTheItem)
{
    const struct {
        const char *name;
        std::initializer_list<int> keys;
        int interval; // of the number timer after the last release
        int indexAfter; // after its tick
    } rows[] = {
        { "two digits of a two-digit count jump at once", { '1', '2' }, 1, 12 },
        { "keypad digits", { 97, 98 }, 1, 12 },
        { "one digit waits", { '1' }, 400, 1 },
        { "a larger number stops at the last item", { '9', '9', '9' }, 400, Categories },
        { "zero jumps nowhere", { '0' }, 400, 4 },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(start());
        toCategories(4);
        const int spoken = control.spoken.size();
        for (int k : r.keys) {
            press(k);
            release(k);
        }
        EXPECT_EQ(control.spoken.size(), spoken + int(r.keys.size())); // each digit is said
        // The spoken digit is '0' + key % 48. For example, '2' (50) gives 2, keypad 98 gives 98 %
        // 48 = 2, and '0' (48) gives 0.
        EXPECT_EQ(control.spoken.last(), QString(QChar(u'0' + (*(r.keys.end() - 1) % 48))));
        EXPECT_EQ(menu->getIndex(), 4); // nothing moves before the tick
        EXPECT_TRUE(loop->timerNumber().isActive());
        EXPECT_EQ(loop->timerNumber().interval(), r.interval);
        loop->timerNumberTick();
        EXPECT_FALSE(loop->timerNumber().isActive());
        EXPECT_EQ(menu->getIndex(), r.indexAfter);
        // After the tick the typed number goes back to 0, whether the jump moved, stopped at the
        // last item or did nothing.
        EXPECT_EQ(loop->typedNo(), 0);
    }
}

// A key with no command clears the typed number, so the later tick finds nothing to jump to.
TEST_F(MainLoopTest, NonDigitKeyDiscardsTheTypedNumber)
{
    ASSERT_TRUE(start());
    toCategories(4);
    key('1');
    key('Z'); // a key with no command
    EXPECT_EQ(loop->typedNo(), 0);
    loop->timerNumberTick();
    EXPECT_EQ(menu->getIndex(), 4);
}

// The key is pressed 25 times without a release. The number stops at nine digits, 999999999,
// because a tenth digit would exceed 2147483647. The tick then clamps it to the last item.
TEST_F(MainLoopTest, TypedNumberStopsGrowingBeforeItOverflows)
{
    ASSERT_TRUE(start());
    toCategories(4);
    for (int i = 0; i < 25; ++i)
        press('9'); // a held key repeats
    EXPECT_EQ(loop->typedNo(), 999999999);
    EXPECT_LE(loop->typedNo(), std::numeric_limits<qint32>::max());
    release('9');
    loop->timerNumberTick();
    EXPECT_EQ(menu->getIndex(), Categories);
}

// A plain step moves one item, and J and K act like Down and Up. Shift moves ten, and Ctrl or a
// held F1 goes to the end, with Ctrl winning over Shift. Only a plain Up from the first item
// wraps; Shift+Up from 5 stops at 1. The selected row is the 0-based index, the counter shows the
// 1-based one, and the tree is updated once per step.
TEST_F(MainLoopTest, UpAndDownStepByOneTenOrHundred)
{
    const struct {
        const char *name;
        int from;
        int vk;
        bool ctrl, shift, f1Held;
        int to;
    } rows[] = {
        { "down", 1, VkDown, false, false, false, 2 },
        { "J", 1, 'J', false, false, false, 2 },
        { "up wraps", 1, VkUp, false, false, false, Categories },
        { "K", 3, 'K', false, false, false, 2 },
        { "down with shift", 1, VkDown, false, true, false, 11 },
        { "up with shift stops at the first", 5, VkUp, false, true, false, 1 },
        { "down with ctrl stops at the last", 1, VkDown, true, false, false, Categories },
        { "down with F1 held", 2, VkDown, false, false, true, Categories },
        { "up with F1 held", 14, VkUp, false, false, true, 1 },
        { "ctrl wins over shift", 1, VkDown, true, true, false, Categories },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(start());
        toCategories(r.from);
        // F1 is left pressed so that the step that follows is taken while it is held.
        if (r.f1Held)
            press(VkF1);
        view.treeUpdates = 0;
        press(r.vk, r.ctrl, r.shift);
        EXPECT_EQ(menu->getIndex(), r.to);
        EXPECT_EQ(view.selectedRow, r.to - 1);
        EXPECT_EQ(view.counterCurrent, r.to);
        EXPECT_EQ(view.treeUpdates, 1);
        release(r.vk, r.ctrl, r.shift);
    }
}

// With only 3 lines in the view, the index still moves to 11, but the selection is not touched
// because row 10 does not exist.
TEST_F(MainLoopTest, StepLeavesTheListAloneWhenItIsShorter)
{
    ASSERT_TRUE(start());
    toCategories(1);
    view.lines = 3;
    view.selectedRow = -1;
    press(VkDown, false, true);
    EXPECT_EQ(menu->getIndex(), 11);
    EXPECT_EQ(view.selectedRow, -1);
}

// The queued code 1 is the one Enter gives and 2 the one Esc gives. The setting "1" swaps Right/L
// with Left/H, while Enter and Esc keep their codes.
TEST_F(MainLoopTest, LeftAndRightFollowTheReversalSetting)
{
    const struct {
        const char *reverse;
        int vk;
        int queued;
    } rows[] = {
        { "0", VkRight, 1 },
        { "0", 'L', 1 },
        { "0", VkLeft, 2 },
        { "0", 'H', 2 },
        { "0", VkEnter, 1 },
        { "0", VkEsc, 2 },
        { "1", VkRight, 2 },
        { "1", 'L', 2 },
        { "1", VkLeft, 1 },
        { "1", 'H', 1 },
        { "1", VkEnter, 1 },
        { "1", VkEsc, 2 },
    };
    ASSERT_TRUE(start());
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.reverse) + " " + std::to_string(r.vk));
        settings->setValue(Setting::SwapLeftRight, QString::fromLatin1(r.reverse));
        press(r.vk);
        EXPECT_EQ(loop->cmdCount(), 1);
        EXPECT_EQ(loop->cmdQueue(0), r.queued);
        // Discard the command.
        loop->m_busy = true;
        loop->timerMouseTick();
        loop->m_busy = false;
    }
}

// A key that arrives while a command waits for its window runs that command first.
TEST_F(MainLoopTest, KeysActInTheOrderPressed)
{
    const struct {
        const char *name;
        std::initializer_list<int> keys;
        int menuAfter;
        int indexAfter;
    } rows[] = {
        { "enter, then steps in the entered menu", { VkRight, VkDown, VkDown }, 33, 2 },
        { "back, then a menu key", { VkLeft, 'V' }, 19, 10 },
        { "enter, then a typed number in the entered menu", { VkEnter, '3' }, 33, 3 },
        { "a mouse command runs before the key too", { 0, VkDown }, 33, 1 },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(start());
        toCategories(1);
        for (int k : r.keys) {
            // A 0 among the keys queues CmdEnter directly, as a mouse command, instead of pressing
            // a key.
            if (k == 0)
                loop->queueCommand(MainLoop::CmdEnter);
            else
                key(k);
            control.finish();
        }
        // The typed number's timer may run out before the command window's.
        loop->timerNumberTick();
        loop->timerMouseTick();
        EXPECT_EQ(menu->getMenuNo(), r.menuAfter);
        EXPECT_EQ(menu->getIndex(), r.indexAfter);
        EXPECT_EQ(loop->cmdCount(), 0);
    }
}

// Alt+Down reaches the synth as Alt down, Down down, Down up, Alt up. The view records the hook
// being turned off before this and on again after it.
TEST_F(MainLoopTest, AltCombinationsAreResentWithTheHooksOff)
{
    ASSERT_TRUE(start());
    toCategories(5);
    view.calls.clear();
    press(VkDown, false, false, true);
    EXPECT_EQ(synth.events, (Events { { 18, true }, { 40, true }, { 40, false }, { 18, false } }));
    EXPECT_EQ(view.calls, (QStringList { QStringLiteral("hook off"), QStringLiteral("hook on") }));
    // Alt+Down moves by lines of the message, not by items.
    EXPECT_EQ(menu->getIndex(), 5);

    // Ctrl and Shift go along; the modifier keys themselves and Alt+C are not re-sent.
    synth.events.clear();
    press(VkUp, true, true, true);
    EXPECT_EQ(synth.events,
        (Events { { 17, true }, { 16, true }, { 18, true }, { 38, true }, { 38, false }, { 18, false },
            { 16, false }, { 17, false } }));
    synth.events.clear();
    // Shift, Ctrl and Alt themselves, and Alt+C, are handled without any re-send.
    for (int vk : { int(VkShift), int(VkCtrl), int(VkAlt), int('C') })
        press(vk, false, false, true);
    EXPECT_TRUE(synth.events.isEmpty());
}

// While a download runs, each listed key, plain and with Ctrl, and Shift+Q leave everything as it
// was: no move, no queued command, no typed number, no speech, no end and no abort. Only Alt
// combinations, Esc and Ctrl+Shift+Q have an effect.
TEST_F(MainLoopTest, WhileTheMenuIsFixedOnlyEscAndCtrlShiftQWork)
{
    ASSERT_TRUE(start());
    toCategories(5);
    web.setDownloading(true);
    const int spoken = control.spoken.size();
    for (int vk : { int(VkDown), int(VkUp), int(VkEnter), int('Q'), int('C'), int('1'), int(VkF1) }) {
        key(vk);
        key(vk, true, false);
    }
    key('Q', false, true);
    EXPECT_EQ(menu->getIndex(), 5);
    EXPECT_EQ(menu->getMenu(), MenuId::Categories);
    EXPECT_EQ(loop->cmdCount(), 0);
    EXPECT_EQ(loop->typedNo(), 0);
    EXPECT_FALSE(loop->timerNumber().isActive());
    EXPECT_EQ(control.spoken.size(), spoken);
    EXPECT_FALSE(loop->m_end);
    EXPECT_EQ(web.aborts, 0);

    // Alt combinations still reach the system.
    press(VkDown, false, false, true);
    // These four events are the same Alt-wrapped press and release of Down as in the previous
    // test.
    EXPECT_EQ(synth.events.size(), 4);

    // Esc gives up the download alone; the menu stays where it was.
    key(VkEsc);
    EXPECT_EQ(web.aborts, 1);
    EXPECT_FALSE(loop->m_end);
    EXPECT_EQ(loop->cmdCount(), 0);
    EXPECT_EQ(menu->getMenu(), MenuId::Categories);

    key('Q', true, true);
    EXPECT_TRUE(loop->m_end);
    EXPECT_EQ(web.aborts, 2); // the download gives up, so the end is not held back by it
}

TEST_F(MainLoopTest, LetterKeysReachTheirMenus)
{
    const struct {
        int vk;
        bool ctrl, shift;
        int menuAfter;
    } rows[] = {
        { 'C', false, false, 1 },
        { 'B', false, false, 2 },
        { 'I', false, false, 3 },
        { 'I', false, true, 3 },
        { 'O', false, false, 4 },
        { 'V', false, false, 19 },
        { 'S', false, false, 20 },
        { 'P', false, false, 21 },
        // Ctrl+I reads the item again without moving.
        { 'I', true, false, 1 },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.vk);
        ASSERT_TRUE(start());
        toCategories(2);
        key(r.vk, r.ctrl, r.shift);
        EXPECT_EQ(menu->getMenuNo(), r.menuAfter);
    }
}

// With exit mode 2, Q opens the exit menu (7), Ctrl alone behaves the same, and Ctrl+Shift+Q ends
// while the menu stays at 1. With mode 1, Q ends and the menu becomes 0.
TEST_F(MainLoopTest, QuitKeys)
{
    const struct {
        const char *exitMode;
        bool ctrl, shift;
        bool ends;
        int menuAfter;
    } rows[] = {
        { "2", false, false, false, 7 }, // the exit method menu
        { "1", false, false, true, 0 },
        { "2", true, true, true, 1 }, // at once, without the exit menu
        { "2", true, false, false, 7 },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.exitMode);
        settings->setValue(Setting::ExitMode, QString::fromLatin1(r.exitMode));
        ASSERT_TRUE(start());
        toCategories(2);
        key('Q', r.ctrl, r.shift);
        EXPECT_EQ(loop->m_end, r.ends);
        EXPECT_EQ(menu->getMenuNo(), r.menuAfter);
    }
}

// 35 and 36 are End and Home: End and Shift+G select the last item, while Home and G select the
// first.
TEST_F(MainLoopTest, HomeEndAndGSelectTheEnds)
{
    const struct {
        int vk;
        bool shift;
        int to;
    } rows[] = { { 35, false, Categories }, { 36, false, 1 }, { 'G', true, Categories }, { 'G', false, 1 } };
    ASSERT_TRUE(start());
    for (const auto &r : rows) {
        toCategories(7);
        key(r.vk, false, r.shift);
        EXPECT_EQ(menu->getIndex(), r.to) << r.vk;
    }
}

// Page keys reach the view as pageDown and pageUp calls instead of moving the menu.
TEST_F(MainLoopTest, PageKeysScrollTheMessageBox)
{
    ASSERT_TRUE(start());
    view.calls.clear();
    key(VkPageDown);
    key(VkPageUp);
    EXPECT_EQ(view.calls, (QStringList { QStringLiteral("pageDown"), QStringLiteral("pageUp") }));
}

// A release (down false) refreshes the counters to item 6 of Categories with reading off, and
// cancel stays false, so the key still passes on.
TEST_F(MainLoopTest, KeyReleaseUpdatesTheCountersAndHandlerNeverSwallows)
{
    ASSERT_TRUE(start());
    toCategories(6);
    view.counterCurrent = -1;
    bool cancel = false;
    loop->onKeyEvent('Z', false, true, false, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(view.counterCurrent, 6);
    EXPECT_EQ(view.counterTotal, Categories);
    EXPECT_FALSE(view.counterReading);
}
