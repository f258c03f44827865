// The edit-mode viewer, driven by keys.
#include <QClipboard>
#include <QPlainTextEdit>

#include "base/ConfigStore.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/EditModeViewer.h"

namespace {

using EditModeViewerTest = DialogFixture;

// The text uses CR LF breaks, but the viewer box holds LF breaks, so cursor positions are counted
// on the LF form: with LF the '>' is at offset 7, while with CR LF it would be at offset 8.
const QString Text = QStringLiteral("一行目です。\r\n>>1 引用です。\r\n三行目");

// Opening at the given part, the viewer must be read-only, have focus, put the cursor at that
// offset and speak its caption first. Copying with Ctrl+C must leave the text unchanged. Escape
// must stop speech, play the end sound and remove the hook.
TEST_F(EditModeViewerTest, OpensOnThePartBeingSpokenAndCopies)
{
    QGuiApplication::clipboard()->clear();
    EditModeViewer viewer(context());
    viewer.setViewText(Text);
    // The offset is measured after replacing CR LF with LF, so it matches the box's own positions.
    const int partStart = QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).indexOf(u'>');
    viewer.initialize(partStart);
    runModal(viewer, [&] {
        QPlainTextEdit *box = viewer.viewBox();
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->textCursor().position(), partStart);
        // value(0) gives an empty string when nothing was spoken, so a silent viewer fails the
        // check instead of crashing.
        EXPECT_EQ(spoken().value(0), EditModeViewer::Caption);
        // The first Right passes the character the part starts with.
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral(">"));
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(box->toPlainText(), QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Shift+Right and then Shift+End select from the part start to the end of that line, so the
    // copy ends without a line break.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(">>1 引用です。"));
    EXPECT_GE(parts.control.stops, 1);
    EXPECT_EQ(parts.sound.played, QStringList{QStringLiteral("/data/ir_end.wav")});
    EXPECT_FALSE(viewer.isHookInstalled());
}

// The delayed help is spoken only if no cursor key was pressed or released. Num Lock and an Alt
// combination do not count as movement.
TEST_F(EditModeViewerTest, DelayedHelpOnlyWhenTheUserWaits)
{
    struct Case {
        const char *name;
        std::function<void(QWidget *)> keys;
        bool helpHeard;
    };
    const QString help = QStringLiteral("\r\n待っていた人への説明。");
    const Case cases[] = {
        {"no key", [](QWidget *) {}, true},
        {"Num Lock", [](QWidget *w) { QTest::keyClick(w, Qt::Key_NumLock); }, true},
        {"Alt combination", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier); }, true},
        {"Right", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Right); }, false},
        {"Down let go", [](QWidget *w) { QTest::keyRelease(w, Qt::Key_Down); }, false},
    };
    for (const Case &c : cases) {
        // Speech is cleared for each case, so contains(help) sees only that viewer's speech.
        parts.control.spoken.clear();
        EditModeViewer viewer(context());
        viewer.setViewText(Text);
        runModal(viewer, [&] {
            c.keys(viewer.viewBox());
            parts.control.finish(); // the caption has been said
            // A tick runs only while help is pending; either way, nothing may stay pending
            // afterwards.
            if (viewer.isHelpPending())
                viewer.timerHelpTick();
            EXPECT_FALSE(viewer.isHelpPending());
            QTest::keyClick(viewer.viewBox(), Qt::Key_Escape);
        });
        EXPECT_EQ(spoken().contains(help), c.helpHeard) << c.name;
    }

    // Still speaking when the time comes: no help.
    parts.control.spoken.clear();
    EditModeViewer viewer(context());
    runModal(viewer, [&] {
        // Speech is still running when the tick fires, so the help must be dropped rather than
        // spoken.
        parts.control.fireStart(); // the caption is being said
        viewer.timerHelpTick();
        QTest::keyClick(viewer.viewBox(), Qt::Key_Escape);
    });
    EXPECT_FALSE(spoken().contains(help));
}

TEST_F(EditModeViewerTest, F1SpeaksItsHelpAndPlacementIsKept)
{
    {
        EditModeViewer viewer(context());
        runModal(viewer, [&] {
            viewer.move(40, 30);
            viewer.resize(500, 300);
            QTest::keyClick(viewer.viewBox(), Qt::Key_F1);
            EXPECT_EQ(spoken().last(), QStringLiteral("編集モードビューアのヘルプ。\r\nビューアの説明。"));
            EXPECT_FALSE(viewer.isHelpPending());
            QTest::keyClick(viewer.viewBox(), Qt::Key_Escape);
        });
    }
    // Stored in twips, 15 to a pixel on the offscreen screen.
    EXPECT_EQ(parts.config->value(QStringLiteral("FormLocation/EditModeViewer/Width")), QStringLiteral("7500"));
    EditModeViewer again(context());
    // A new viewer takes its size and position from the stored placement.
    EXPECT_EQ(again.size(), QSize(500, 300));
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    // The box fills the window within its margins.
    EXPECT_EQ(again.viewBox()->geometry(),
              QRect(EditModeViewer::Margin, 0, 500 - 2 * EditModeViewer::Margin, 300 - EditModeViewer::Margin));
}

} // namespace
