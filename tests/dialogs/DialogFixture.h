#pragma once

// The dialogs with fakes all round: speech engine, screen readers, sound, a temporary settings store.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/DialogContext.h"
#include "support/VoiceMenuHarness.h"

class DialogFixture : public ::testing::Test {
protected:
    VoiceMenuParts<FakeMainWindow, FakeHttp> parts;
    int imeOff = 0;

    void SetUp() override
    {
        parts.help.parse(QStringLiteral("■ダイアログのヘルプ\r\n\r\n●検索ダイアログ\r\n\r\n検索の説明。\r\n\r\n"
                                        "●プロキシ設定ダイアログ\r\n\r\nプロキシの説明。\r\n\r\n"
                                        "●編集モードビューア\r\n\r\nビューアの説明。\r\n\r\n"
                                        "●遅延ヘルプ\r\n\r\n待っていた人への説明。\r\n"));
    }

    DialogContext context()
    {
        return DialogContext{*parts.speech, parts.help, parts.screenReaders, parts.sound, *parts.settings,
                             *parts.config, QStringLiteral("/data/ir_end.wav"), [this] { ++imeOff; }, nullptr};
    }

    QStringList spoken() const { return parts.control.spoken; }

    // Shows the dialog modally and runs `steps` inside its loop once it is active; a dialog the
    // steps leave open fails the test and is closed.
    static int runModal(QDialog &dialog, const std::function<void()> &steps)
    {
        QTimer::singleShot(0, &dialog, [&dialog, steps] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            steps();
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog.done(QDialog::Rejected);
            }
        });
        return dialog.exec();
    }
};
