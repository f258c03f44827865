// The real program offscreen: the dialogs opened by keys from the main window and driven by keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "base/LineFile.h"
#include "dialogs/FindDialog.h"
#include "menu/UserSettings.h"
#include "menu/VoiceMenu.h"
#include "shell/Application.h"
#include "shell/MainForm.h"
#include "shell/MainLoop.h"
#include "shell/MainWindowE2E.h"

namespace {

class DialogsE2E : public MainWindowE2E {
protected:
    void SetUp() override
    {
        MainWindowE2E::SetUp();
        startApp();
    }

    QStringList saidLines()
    {
        settle();
        QFile file(transcript);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Whether `text` is said (or a text starting with it) after the first `from` lines; the
    // window's own announcements may follow it when it is active again.
    bool saidSince(qsizetype from, const QString &text)
    {
        return QTest::qWaitFor(
            [&] {
                const QStringList lines = saidLines();
                for (qsizetype i = from; i < lines.size(); ++i) {
                    if (lines[i].startsWith(text))
                        return true;
                }
                return false;
            },
            10000);
    }

    // Presses `key` in the main window (then serves the command queue, as 250 ms later); `steps`
    // run in the dialog it opens, once that is active.
    void keyWithDialog(Qt::Key key, const std::function<void(QDialog *)> &steps)
    {
        withDialog([&] { QTest::keyClick(app->mainForm(), key); }, steps);
    }

    // Runs `open`; `steps` run in the dialog it opens, once that is active.
    void withDialog(const std::function<void()> &open, const std::function<void(QDialog *)> &steps)
    {
        bool ran = false;
        const auto arm = [&] {
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                ran = true;
                // Offscreen there is no window manager to activate the dialog as a desktop does.
                QApplication::setActiveWindow(dialog);
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                // The main timer sees the dialog in front (a moment with no window in front, as
                // the activation passed, would otherwise leave speech in the background).
                app->mainLoop()->timerReadTick();
                steps(dialog);
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "dialog left open";
                    dialog->reject();
                }
                // A closed modal dialog gives the activation back to its owner.
                QApplication::setActiveWindow(app->mainForm());
            });
        };
        arm();
        open();
        settle();
        if (!ran) {
            arm();
            app->mainLoop()->timerMouseTick();
        }
        settle();
        EXPECT_TRUE(ran) << "no dialog opened";
    }

    // Types the key into the find dialog and confirms it with Enter.
    std::function<void(QDialog *)> findKey(const QString &key)
    {
        return [key](QDialog *d) {
            auto *find = qobject_cast<FindDialog *>(d);
            ASSERT_TRUE(find);
            find->keyBox()->insert(key);
            QTest::keyClick(find->keyBox(), Qt::Key_Return);
            find->timer1Tick();
        };
    }
};

TEST_F(DialogsE2E, SearchingTheCategoryMenuByKeys)
{
    VoiceMenu *menu = app->voiceMenu();
    menu->jumpCategory();
    qsizetype n = saidLines().size();
    keyWithDialog(Qt::Key_F, [](QDialog *d) {
        auto *find = qobject_cast<FindDialog *>(d);
        ASSERT_TRUE(find);
        EXPECT_TRUE(find->isHookInstalled());
        EXPECT_TRUE(find->isActiveWindow());
        QTest::keyClick(find->keyBox(), Qt::Key_Escape);
    });
    EXPECT_TRUE(saidSince(n, QStringLiteral("キャンセル")));
    EXPECT_EQ(menu->getMenu(), MenuId::Categories);

    n = saidLines().size();
    keyWithDialog(Qt::Key_F, findKey(QStringLiteral("趣味")));
    EXPECT_TRUE(saidSince(n, QStringLiteral("2件です")));
    EXPECT_EQ(menu->getMenu(), MenuId::SearchResults);
    EXPECT_EQ(app->mainForm()->listLines().size(), 2);

    menu->goBack();
    n = saidLines().size();
    keyWithDialog(Qt::Key_F, findKey(QStringLiteral("存在しない")));
    EXPECT_TRUE(saidSince(n, QStringLiteral("見つかりません")));

    keyWithDialog(Qt::Key_F, findKey(QStringLiteral("釣り")));
    EXPECT_EQ(menu->getMenu(), MenuId::Boards); // one hit: the board is selected where it is
    EXPECT_EQ(menu->getItem(menu->getIndex()), QStringLiteral("釣り"));

    // An empty key repeats the last search.
    menu->jumpCategory();
    keyWithDialog(Qt::Key_F, findKey(QString()));
    EXPECT_EQ(menu->getMenu(), MenuId::Boards);
    EXPECT_EQ(menu->getItem(menu->getIndex()), QStringLiteral("釣り"));
}

TEST_F(DialogsE2E, FindBoxSpeaksTypedDeletedAndCaretCharacters)
{
    app->voiceMenu()->jumpCategory();
    const qsizetype n = saidLines().size();
    keyWithDialog(Qt::Key_F, [](QDialog *d) {
        auto *find = qobject_cast<FindDialog *>(d);
        ASSERT_TRUE(find);
        ASSERT_TRUE(find->keyBox()->hasFocus());
        QTest::keyClicks(find->keyBox(), QStringLiteral("abc"));
        QTest::keyClick(find->keyBox(), Qt::Key_Backspace);
        QTest::keyClick(find->keyBox(), Qt::Key_Backspace);
        QTest::keyClick(find->keyBox(), Qt::Key_Left);
        QTest::keyClick(find->keyBox(), Qt::Key_Right);
        EXPECT_EQ(find->keyBox()->text(), QStringLiteral("a"));
        QTest::keyClick(find->keyBox(), Qt::Key_Escape);
    });
    // Typed a, b, c; Backspace twice (the prefix once); Left onto "a" at the left edge; Right
    // past it to the right edge. The engine hears each "|" pause as a blank.
    const QStringList said = saidLines().mid(n);
    const QStringList expected{QStringLiteral("エー"), QStringLiteral("ビー"), QStringLiteral("シー"),
                               QStringLiteral("バック　シー"), QStringLiteral("ビー"),
                               QStringLiteral("エー　　ヒダリハシ"), QStringLiteral("　ミギハシ")};
    const qsizetype first = said.indexOf(expected.first());
    ASSERT_GE(first, 0) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said.mid(first, expected.size()), expected) << said.join(QLatin1Char('|')).toStdString();
}

TEST_F(DialogsE2E, ProxyDialogsThreeOutcomes)
{
    VoiceMenu *menu = app->voiceMenu();
    struct Case {
        std::function<void(QLineEdit *)> typing;
        const char16_t *said;
        const char *stored;
    };
    const Case cases[] = {
        {[](QLineEdit *box) { box->setText(QStringLiteral("  proxy.test:3128 ")); QTest::keyClick(box, Qt::Key_Return); },
         u"プロキシを登録しました", "proxy.test:3128"},
        {[](QLineEdit *box) { box->setText(QStringLiteral("proxy.test:http")); QTest::keyClick(box, Qt::Key_Return); },
         u"アドレスとポートの記述が不正なので登録に失敗しました", "proxy.test:3128"},
        {[](QLineEdit *box) { box->setText(QStringLiteral("other:1")); QTest::keyClick(box, Qt::Key_Escape); },
         u"キャンセルしました", "proxy.test:3128"},
    };
    for (const Case &c : cases) {
        menu->jumpConfig();
        menu->select(8, true);
        const qsizetype n = saidLines().size();
        // Entered straight away rather than through the command queue, whose timer runs here.
        withDialog([&] { menu->enter(); }, [&](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("プロキシ設定ダイアログ"));
            auto *box = d->findChild<QLineEdit *>(QStringLiteral("Text_Msg"));
            ASSERT_TRUE(box);
            c.typing(box);
        });
        EXPECT_TRUE(saidSince(n, QString::fromUtf16(c.said))) << saidLines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(app->settings()->value(Setting::ProxyAddress), QString::fromLatin1(c.stored));
    }
}

} // namespace
