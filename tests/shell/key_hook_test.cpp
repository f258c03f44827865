#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <QtTest/qtestspontaneevent.h>

#include "shell/KeyHook.h"

namespace
{

struct KeyCall {
    int vk;
    bool down;
    bool ext;
    bool alt;
    bool operator==(const KeyCall &o) const
    {
        return vk == o.vk && down == o.down && ext == o.ext && alt == o.alt;
    }
};

void PrintTo(const KeyCall &c, std::ostream *os)
{
    *os << "{" << c.vk << (c.down ? " down" : " up") << (c.ext ? " ext" : "") << (c.alt ? " alt" : "") << "}";
}

// A top-level window with a text box and a plain child that ignores keys.
class KeyHookTest : public ::testing::Test
{
protected:
    KeyHookTest()
        : hook([this](int vk, bool down, bool ext, bool alt, bool &cancel) {
            calls.push_back({ vk, down, ext, alt });
            cancel = swallow;
        })
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        plain = new QWidget(&window);
        plain->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(edit);
        layout->addWidget(plain);
        window.show();
        edit->setFocus();
        hook.install();
    }

    QWidget window;
    QLineEdit *edit = nullptr;
    QWidget *plain = nullptr;
    std::vector<KeyCall> calls;
    bool swallow = false;
    KeyHook hook;
};

} // namespace

TEST_F(KeyHookTest, CountsEachKeystrokeOnceWhateverTheRoute)
{
    // Straight to the text box, which takes the key.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(calls, (std::vector<KeyCall> { { 65, true, false, false }, { 65, false, false, false } }));
    EXPECT_EQ(edit->text(), QStringLiteral("a"));

    // A widget that ignores the key passes it on to its parent: still one keystroke.
    calls.clear();
    QTest::keyClick(plain, Qt::Key_B);
    EXPECT_EQ(calls, (std::vector<KeyCall> { { 66, true, false, false }, { 66, false, false, false } }));

    // Through the window, as the system delivers it: the window, then the focused widget.
    calls.clear();
    ASSERT_NE(window.windowHandle(), nullptr);
    QTest::keyClick(window.windowHandle(), Qt::Key_C);
    EXPECT_EQ(calls, (std::vector<KeyCall> { { 67, true, false, false }, { 67, false, false, false } }));
    EXPECT_EQ(edit->text(), QStringLiteral("ac"));

    // Two keystrokes in a row on the same widget are two.
    calls.clear();
    QTest::keyClick(plain, Qt::Key_D);
    QTest::keyClick(plain, Qt::Key_D);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(KeyHookTest, ReportsModifiersAndExtendedKeys)
{
    QTest::keyClick(edit, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(calls,
        (std::vector<KeyCall> { { 18, true, false, true }, { 38, true, true, true },
            { 38, false, true, true }, { 18, false, false, false } }));
    calls.clear();
    Qt::KeyboardModifiers seen;
    KeyHook probe([&](int, bool, bool, bool, bool &) { seen = probe.modifiers(); });
    probe.install();
    QTest::keyPress(edit, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(seen.testFlag(Qt::ControlModifier));
    EXPECT_TRUE(seen.testFlag(Qt::ShiftModifier));
    QTest::keyRelease(edit, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    // Installing the second hook removed the first.
    EXPECT_FALSE(hook.isInstalled());
    EXPECT_TRUE(calls.empty());
}

TEST_F(KeyHookTest, CancelSwallowsTheKey)
{
    swallow = true;
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(edit->text().isEmpty());
    swallow = false;
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
}

TEST_F(KeyHookTest, RemovedHookSeesNothing)
{
    hook.remove();
    EXPECT_FALSE(hook.isInstalled());
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_TRUE(calls.empty());
    hook.install();
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(KeyHookTest, AutoRepeatGivesRepeatedPressesOnlyAndCodeSentKeysAreIgnored)
{
    const struct {
        QEvent::Type type;
        bool repeat;
    } stream[] = { { QEvent::KeyPress, false }, { QEvent::KeyRelease, true }, { QEvent::KeyPress, true },
        { QEvent::KeyRelease, false } };
    for (const auto &s : stream) {
        QKeyEvent ev(s.type, Qt::Key_Down, Qt::NoModifier, QString(), s.repeat);
        QSpontaneKeyEvent::setSpontaneous(&ev);
        qApp->notify(edit, &ev); // as the system delivers it (sendEvent would clear the flag)
    }
    EXPECT_EQ(calls,
        (std::vector<KeyCall> {
            { 40, true, true, false }, { 40, true, true, false }, { 40, false, true, false } }));

    calls.clear();
    QKeyEvent fromCode(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(edit, &fromCode);
    EXPECT_TRUE(calls.empty());
}

// Qt's accessibility bridge holds each keystroke back while the assistive tools (a screen
// reader) look at it, then posts a copy to the window: not spontaneous, no time stamp.
TEST_F(KeyHookTest, KeystrokesPostedAgainByTheAccessibilityBridgeAreTakenOnce)
{
    QWindow *target = window.windowHandle();
    ASSERT_NE(target, nullptr);
    const auto stroke = [](QEvent::Type type, quint32 scanCode = 116) {
        return new QKeyEvent(type, Qt::Key_Down, Qt::NoModifier, scanCode, 0xff54, 0);
    };
    const auto original = [&](QEvent::Type type) {
        std::unique_ptr<QKeyEvent> ev(stroke(type));
        QSpontaneKeyEvent::setSpontaneous(ev.get());
        qApp->notify(target, ev.get());
    };
    const auto copy = [&](QEvent::Type type, quint32 scanCode = 116) {
        QCoreApplication::postEvent(target, stroke(type, scanCode));
        QCoreApplication::sendPostedEvents(target);
    };
    const std::vector<KeyCall> once { { 40, true, true, false }, { 40, false, true, false } };

    // The bridge's filter ran first and held the key back: the copy is the keystroke.
    copy(QEvent::KeyPress);
    copy(QEvent::KeyRelease);
    EXPECT_EQ(calls, once);

    // This hook ran first: the copy that follows the keystroke is not a second one.
    calls.clear();
    original(QEvent::KeyPress);
    original(QEvent::KeyRelease);
    copy(QEvent::KeyPress);
    copy(QEvent::KeyRelease);
    EXPECT_EQ(calls, once);

    // Typed while the hook was off (a key the program re-sent): its copy comes too late to count.
    calls.clear();
    hook.remove();
    original(QEvent::KeyPress);
    original(QEvent::KeyRelease);
    hook.install();
    copy(QEvent::KeyPress);
    copy(QEvent::KeyRelease);
    EXPECT_TRUE(calls.empty());

    // A key event posted by code without the native codes of a keystroke is none.
    copy(QEvent::KeyPress, 0);
    EXPECT_TRUE(calls.empty());
}

TEST(KeyHookMap, MapsQtKeysToVirtualKeys)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scan;
        int vk;
        bool ext;
    } rows[] = {
        { Qt::Key_A, {}, 0, 65, false },
        { Qt::Key_Z, Qt::ShiftModifier, 0, 90, false },
        { Qt::Key_0, {}, 0, 48, false },
        { Qt::Key_9, {}, 0, 57, false },
        { Qt::Key_0, Qt::KeypadModifier, 0, 96, false },
        { Qt::Key_9, Qt::KeypadModifier, 0, 105, false },
        { Qt::Key_Plus, Qt::KeypadModifier, 0, 107, false },
        { Qt::Key_Minus, Qt::KeypadModifier, 0, 109, false },
        { Qt::Key_Minus, {}, 0, 189, false },
        { Qt::Key_F1, {}, 0, 112, false },
        { Qt::Key_F12, {}, 0, 123, false },
        { Qt::Key_Tab, {}, 0, 9, false },
        { Qt::Key_Return, {}, 0, 13, false },
        { Qt::Key_Enter, Qt::KeypadModifier, 0, 13, true },
        { Qt::Key_Escape, {}, 0, 27, false },
        { Qt::Key_Space, {}, 0, 32, false },
        { Qt::Key_PageUp, {}, 0, 33, true },
        { Qt::Key_PageDown, {}, 0, 34, true },
        { Qt::Key_End, {}, 0, 35, true },
        { Qt::Key_Home, {}, 0, 36, true },
        { Qt::Key_Home, Qt::KeypadModifier, 0, 36, false },
        { Qt::Key_Left, {}, 0, 37, true },
        { Qt::Key_Up, {}, 0, 38, true },
        { Qt::Key_Right, {}, 0, 39, true },
        { Qt::Key_Down, {}, 0, 40, true },
        { Qt::Key_Shift, {}, 0, 16, false },
        { Qt::Key_Control, {}, 0, 17, false },
        { Qt::Key_Alt, {}, 0, 18, false },
        { Qt::Key_Pause, {}, 0, 19, false },
        { Qt::Key_Slash, {}, 0, 191, false },
        // A shifted digit-row key keeps its digit: "!" on "1", ")" on "0".
        { Qt::Key_Exclam, Qt::ShiftModifier, 10, 49, false },
        { Qt::Key_ParenRight, Qt::ShiftModifier, 19, 48, false },
        { Qt::Key_Exclam, Qt::ShiftModifier, 0, 0, false },
        { Qt::Key_unknown, {}, 0, 0, false },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(QString::number(r.key, 16).toStdString());
        bool ext = !r.ext;
        EXPECT_EQ(KeyHook::virtualKey(r.key, r.mods, r.scan, &ext), r.vk);
        EXPECT_EQ(ext, r.ext);
    }
}
