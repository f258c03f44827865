// The real program in one test process: main window offscreen, transcript speech, synthetic keys.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "base/LineFile.h"
#include "dialogs/LineEditDialog.h"
#include "menu/VoiceMenu.h"
#include "shell/Application.h"
#include "shell/MainForm.h"
#include "shell/MainLoop.h"
#include "support/SampleBbs.h"

// Nothing listens on port 1 of the loopback: the board-menu download fails at once.
inline const QString RefusedUrl = QStringLiteral("http://127.0.0.1:1/bbsmenu.html");

inline QStringList transcriptLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class MainWindowE2E : public ::testing::Test {
protected:
    QTemporaryDir config;
    QTemporaryDir work;
    QString transcript;
    std::unique_ptr<Application> app;
    bool terminated = false;

    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        transcript = work.filePath(QStringLiteral("speech.txt"));
        LineFile::writeLines(work.filePath(QStringLiteral("board.list")),
                             {QStringLiteral("2"), QStringLiteral("ニュース"), QStringLiteral("趣味"), QStringLiteral("3"),
                              QStringLiteral("1,http://127.0.0.1:1/news/,ニュース速報"),
                              QStringLiteral("2,http://127.0.0.1:1/shogi/,将棋"),
                              QStringLiteral("2,http://127.0.0.1:1/fish/,釣り")});
    }

    // The program on this working folder, speaking into the transcript, with this board menu.
    void startApp(const QString &boardListUrl = RefusedUrl)
    {
        AppOptions options = Application::parseArguments(
            {QStringLiteral("talvoro"), QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"),
             QStringLiteral("transcript:") + transcript + QStringLiteral(":0"), QStringLiteral("--board-list-url"),
             boardListUrl});
        ASSERT_TRUE(options.error.isEmpty());
        // Ending the event loop would end every later nested loop of this test program too.
        options.onTerminate = [this] { terminated = true; };
        app = std::make_unique<Application>(options);
        ASSERT_TRUE(app->start());
        QApplication::setActiveWindow(app->mainForm());
        settle();
    }

    // Lets the transcript engine raise its events (it needs no time at 0 ms per character).
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(app->mainForm(), k, mods);
        settle();
    }

    // Answers each line-edit dialog the key opens, in turn: the text (Enter), the text offered
    // (KeepText, Enter) or Esc (an empty answer). The texts the dialogs offered, one per dialog.
    static inline const QString KeepText = QStringLiteral("\x01");
    QStringList keyAnsweringDialogs(Qt::Key k, const QStringList &answers)
    {
        QStringList offered;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<LineEditDialog *>(QApplication::activeModalWidget());
            // Each dialog is a new one, maybe where the last one was: a mark tells them apart.
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            // Offscreen there is no window manager to activate the dialog as a desktop does.
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            const QString answer = answers.value(offered.size());
            offered << dialog->textBox()->text();
            if (answer.isEmpty()) {
                QTest::keyClick(dialog->textBox(), Qt::Key_Escape);
            } else {
                if (answer != KeepText)
                    dialog->textBox()->setText(answer);
                QTest::keyClick(dialog->textBox(), Qt::Key_Return);
            }
            if (dialog->isVisible()) {
                ADD_FAILURE() << "dialog left open";
                static_cast<QDialog *>(dialog)->reject();
            }
            QApplication::setActiveWindow(app->mainForm());
        });
        poll.start();
        key(k);
        poll.stop();
        return offered;
    }

    // The command queue's tick, as 250 ms after the key.
    void serveQueue()
    {
        app->mainLoop()->timerMouseTick();
        settle();
    }

    // Starts the program on the sample service (online) and enters the named items in turn,
    // straight through the voice menu.
    VoiceMenu *startOnline(const SampleBbs &bbs, const QStringList &path = {})
    {
        startApp(bbs.boardMenuUrl());
        VoiceMenu *menu = app->voiceMenu();
        EXPECT_TRUE(menu->getOnline());
        if (!path.isEmpty())
            menu->jumpCategory();
        for (const QString &name : path)
            enterNamed(name);
        return menu;
    }

    // In the 園芸 board's thread menu, its first two threads bookmarked (9 and 14 messages).
    VoiceMenu *startWithTwoBookmarks(const SampleBbs &bbs)
    {
        VoiceMenu *menu = startOnline(bbs, {QStringLiteral("趣味"), QStringLiteral("園芸")});
        EXPECT_EQ(menu->getMenu(), MenuId::Threads);
        for (int t : {1, 2}) {
            menu->select(t, true);
            menu->special();
        }
        return menu;
    }

    void enterNamed(const QString &text)
    {
        VoiceMenu *menu = app->voiceMenu();
        for (int i = 1; i <= menu->getItemNum(); ++i) {
            if (menu->getItem(i) == text) {
                menu->select(i, true);
                menu->enter();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    QString lastSpoken() const
    {
        const QStringList lines = transcriptLines(transcript);
        return lines.isEmpty() ? QString() : lines.last();
    }

    // Selects the item with this text by typing its number.
    void select(const QString &text)
    {
        VoiceMenu *menu = app->voiceMenu();
        for (int i = 1; i <= menu->getItemNum(); ++i) {
            if (menu->getItem(i) == text) {
                for (const QChar digit : QString::number(i))
                    key(Qt::Key(Qt::Key_0 + digit.digitValue()));
                app->mainLoop()->timerNumberTick();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
};
