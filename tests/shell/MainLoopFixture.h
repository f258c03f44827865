#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "base/ConfigStore.h"
#include "base/LineFile.h"
#include "menu/UserSettings.h"
#include "menu/HelpMenu.h"
#include "menu/VoiceMenu.h"
#include "shell/KeyTable.h"
#include "shell/MainLoop.h"
#include "shell/ShellFakes.h"
#include "speech/ReadConv.h"
#include "speech/Speech.h"
#include "support/FakePorts.h"
#include "support/FakeSpeechControl.h"
#include "support/VoiceMenuHarness.h"

// The main window's logic over the real voice menu, with fake widgets, speech engine and
// network, a temporary working folder and settings store.
class MainLoopTest : public ::testing::Test, protected VoiceMenuParts<FakeMainView, DownloadingHttp>
{
protected:
    enum Vk {
        VkEnter = 13,
        VkShift = 16,
        VkCtrl = 17,
        VkAlt = 18,
        VkEsc = 27,
        VkPageUp = 33,
        VkPageDown = 34,
        VkLeft = 37,
        VkUp = 38,
        VkRight = 39,
        VkDown = 40,
        VkF1 = 112,
    };
    static constexpr int Categories = 15;

    MainLoopTest()
    {
        keytable.initialize();
        view.lines = Categories;
    }

    void writeFiles()
    {
        LineFile::writeLines(path(QStringLiteral("help.txt")),
            { QStringLiteral("■メニューのヘルプ"), QString(), QStringLiteral("●メイン"), QString(),
                QStringLiteral("メインの説明。"), QString(), QStringLiteral("■ダイアログのヘルプ"), QString(),
                QStringLiteral("●初回メッセージ"), QString(), QStringLiteral("ようこそ。") });
        // 15 categories, the first with three boards.
        QStringList lines { QString::number(Categories) };
        for (int i = 1; i <= Categories; ++i)
            lines << QStringLiteral("カテゴリ%1").arg(i);
        lines << QStringLiteral("3");
        for (const char *b : { "news", "world", "shogi" })
            lines << QStringLiteral("1,http://example.test/%1/,%1").arg(QLatin1String(b));
        LineFile::writeLines(path(QStringLiteral("board.list")), lines);
    }

    // Starts the program from the voice menu on; the start-up speech is finished.
    bool start(bool withFiles = true)
    {
        if (withFiles)
            writeFiles();
        loop.reset(); // the old one lets go of the speech events first
        menu = std::make_unique<VoiceMenu>(context());
        loop = std::make_unique<MainLoop>(*menu, *speech, *settings, view, keytable, poweroff, screenReaders);
        const bool ok = loop->start();
        control.finish();
        return ok;
    }

    VoiceMenuContext context() { return VoiceMenuParts::context(web); }

    void press(int vk, bool ctrl = false, bool shift = false, bool alt = false)
    {
        bool cancel = false;
        loop->setModifiers(ctrl, shift);
        loop->onKeyEvent(vk, true, false, alt, cancel);
        EXPECT_FALSE(cancel);
    }
    void release(int vk, bool ctrl = false, bool shift = false, bool alt = false)
    {
        bool cancel = false;
        loop->setModifiers(ctrl, shift);
        loop->onKeyEvent(vk, false, false, alt, cancel);
    }
    void key(int vk, bool ctrl = false, bool shift = false, bool alt = false)
    {
        press(vk, ctrl, shift, alt);
        release(vk, ctrl, shift, alt);
    }
    // Keys, then the command queue's tick, then the speech finished.
    void command(std::initializer_list<int> keys)
    {
        for (int k : keys)
            key(k);
        loop->timerMouseTick();
        control.finish();
    }
    // Category menu (15 items) with item `idx` selected.
    void toCategories(int idx = 1)
    {
        key('C');
        menu->select(idx, true);
        ASSERT_EQ(menu->getMenu(), MenuId::Categories);
        ASSERT_EQ(menu->getIndex(), idx);
    }
    // The boards of category 1, first board selected.
    void toBoards()
    {
        toCategories(1);
        command({ VkEnter });
        ASSERT_EQ(menu->getMenu(), MenuId::Boards);
        key(VkDown);
        ASSERT_EQ(menu->getIndex(), 1);
    }
    QString lastSpoken() const { return control.spoken.isEmpty() ? QString() : control.spoken.last(); }

    RecordingKeySynth synth;
    KeyTable keytable { synth };
    FakePowerOff poweroff { &view.calls };
    std::unique_ptr<VoiceMenu> menu;
    std::unique_ptr<MainLoop> loop;
};
