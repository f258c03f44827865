// The find dialog, driven by keys.
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/FindDialog.h"
#include "dialogs/DialogFixture.h"

namespace {

using FindDialogTest = DialogFixture;

TEST_F(FindDialogTest, EnterReturnsTheKeyAfterTheCloseDelay)
{
    for (const char16_t *typed : {u"将棋", u"", u"__escape_cancel__"}) {
        FindDialog dialog(context());
        bool hookWhileOpen = false;
        runModal(dialog, [&] {
            hookWhileOpen = dialog.isHookInstalled();
            EXPECT_TRUE(dialog.keyBox()->hasFocus());
            dialog.keyBox()->insert(QString::fromUtf16(typed));
            QTest::keyClick(dialog.keyBox(), Qt::Key_Return);
            // The key is taken; the dialog closes on the delay's tick.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(dialog.findButton()->isEnabled());
            EXPECT_TRUE(dialog.isClosing());
            dialog.timer1Tick();
        });
        EXPECT_EQ(dialog.result(), QString::fromUtf16(typed));
        EXPECT_TRUE(hookWhileOpen);
        EXPECT_FALSE(dialog.isHookInstalled());
        EXPECT_EQ(spoken().value(0), FindDialog::Caption);
    }
    EXPECT_GE(parts.screenReaders.blocks, 3);
    EXPECT_GE(parts.control.stops, 3); // speech stopped at each close
    EXPECT_EQ(imeOff, 3);
    EXPECT_TRUE(parts.sound.played.isEmpty()); // the find dialog closes without the chime
}

// The box takes the window's font size; a stored size the font-size menu does not offer
// gives the window's default, as in the main window.
TEST_F(FindDialogTest, TheBoxTakesTheFontSizeOfTheMenuList)
{
    const struct { const char *stored; int points; } cases[] = { { "28", 28 }, { "13", 11 }, { "abc", 11 }, { "1000", 11 } };
    for (const auto &c : cases) {
        parts.settings->setValue(Setting::FontSize, QString::fromLatin1(c.stored));
        FindDialog dialog(context());
        EXPECT_EQ(dialog.keyBox()->font().pointSize(), c.points) << c.stored;
    }
}

TEST_F(FindDialogTest, EscapeCancelsUnlessComposing)
{
    FindDialog dialog(context());
    runModal(dialog, [&] {
        dialog.keyBox()->insert(QStringLiteral("abc"));
        // An input-method composition is open: Escape is the input method's.
        QInputMethodEvent preedit(QStringLiteral("しょう"), {});
        QApplication::sendEvent(dialog.keyBox(), &preedit);
        QTest::keyClick(dialog.keyBox(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        QInputMethodEvent ended(QString(), {});
        QApplication::sendEvent(dialog.keyBox(), &ended);
        QTest::keyClick(dialog.keyBox(), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.result(), FindDialog::Cancelled);
}

TEST_F(FindDialogTest, F1SpeaksTheDialogsHelp)
{
    FindDialog dialog(context());
    runModal(dialog, [&] {
        QTest::keyClick(dialog.keyBox(), Qt::Key_F1);
        EXPECT_EQ(spoken().last(), QStringLiteral("\r\n検索の説明。"));
        EXPECT_TRUE(dialog.keyBox()->text().isEmpty());
        dialog.close(); // the close button
    });
    EXPECT_EQ(dialog.result(), FindDialog::Cancelled);
}

} // namespace
