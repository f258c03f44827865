// The line-edit dialog, driven by keys.
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/DialogFixture.h"
#include "dialogs/LineEditDialog.h"

namespace {

using LineEditDialogTest = DialogFixture;

// Passed to initialize, which introduces the dialog with both texts joined by "、".
const QString Caption = QStringLiteral("プロキシ設定ダイアログ");
const QString Comment = QStringLiteral("プロキシアドレスとポートを半角コロンで区切って記入してください");

// Return trims spaces at both ends but keeps a tab. Escape gives an empty result whatever the box
// holds.
TEST_F(LineEditDialogTest, ResultIsTheTextWithoutOuterSpacesOrEmptyAfterEscape)
{
    struct Case {
        const char *preset;
        Qt::Key key;
        const char *result;
    };
    const Case cases[] = {
        {"  proxy.test:8080  ", Qt::Key_Return, "proxy.test:8080"},
        {"   ", Qt::Key_Return, ""},
        {"\thost:80 ", Qt::Key_Return, "\thost:80"}, // only spaces go; the caller refuses the tab
        {"proxy.test:8080", Qt::Key_Escape, ""},
    };
    for (const Case &c : cases) {
        LineEditDialog dialog(context());
        dialog.initialize(Caption, Comment);
        dialog.setText(QString::fromLatin1(c.preset));
        runModal(dialog, [&] {
            EXPECT_TRUE(dialog.isHookInstalled());
            EXPECT_TRUE(dialog.textBox()->hasFocus());
            QTest::keyClick(dialog.textBox(), c.key);
        });
        EXPECT_EQ(dialog.result(), QString::fromLatin1(c.result)) << c.preset;
        EXPECT_FALSE(dialog.isHookInstalled());
    }
    EXPECT_EQ(parts.sound.played, QStringList(4, QStringLiteral("/data/ir_end.wav")));
    EXPECT_EQ(imeOff, 4);
}

TEST_F(LineEditDialogTest, IntroductionOnceAfterInitialize)
{
    const QString intro = Caption + QStringLiteral("、") + Comment;
    LineEditDialog dialog(context());
    dialog.initialize(Caption, Comment);
    dialog.setText(QStringLiteral("a:1"));
    runModal(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), Caption);
        QTest::keyClick(dialog.textBox(), Qt::Key_F1);
        QTest::keyClick(dialog.textBox(), Qt::Key_Return);
    });
    // The introduction comes first and the F1 help second, with nothing else spoken.
    EXPECT_EQ(spoken(), (QStringList{intro, QStringLiteral("\r\nプロキシの説明。")}));
    EXPECT_EQ(dialog.result(), QStringLiteral("a:1"));

    // Shown again without initialize: no introduction, and the last text is kept until a new one.
    parts.control.spoken.clear();
    // When the dialog is shown again without initialize, nothing is spoken and OK returns the text
    // kept from the last time.
    runModal(dialog, [&] { dialog.okButton()->click(); });
    EXPECT_TRUE(spoken().isEmpty());
    EXPECT_EQ(dialog.result(), QStringLiteral("a:1"));

    // Calling initialize again brings back the introduction once; Escape then empties the result.
    dialog.initialize(Caption, Comment);
    runModal(dialog, [&] { QTest::keyClick(dialog.textBox(), Qt::Key_Escape); });
    EXPECT_EQ(spoken(), QStringList{intro});
    EXPECT_EQ(dialog.result(), QString());
}

} // namespace
