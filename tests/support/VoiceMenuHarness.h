#pragma once

// A voice menu with fakes all round, a temporary working folder and settings store.
// Header-only so that any test program linking the menu library can use it.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "base/ConfigStore.h"
#include "base/LineFile.h"
#include "board/CHttp.h"
#include "menu/CSettings.h"
#include "menu/HelpMenu.h"
#include "menu/VoiceMenu.h"
#include "speech/ReadConv.h"
#include "speech/Speech.h"
#include "support/FakePorts.h"
#include "support/FakeSpeechControl.h"

struct VoiceMenuHarness {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> qsettings;
    std::unique_ptr<ConfigStore> config;
    std::unique_ptr<CSettings> settings;
    FakeSpeechControl control;
    ReadConv readconv;
    std::unique_ptr<Speech> speech;
    HelpMenu help;
    FakeMainWindow view;
    FakeMessageBox messages;
    FakeScreenReaders screenReaders;
    FakeUrlOpener urlOpener;
    FakeSound sound;
    FakeHttp web;
    CHttp *http = &web; // a test may point this at a real client
    FakeConnection inet;
    std::unique_ptr<VoiceMenu> menu;

    VoiceMenuHarness()
    {
        qsettings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
        config = std::make_unique<ConfigStore>(*qsettings);
        settings = std::make_unique<CSettings>(*config);
        settings->InitInstance();
        speech = std::make_unique<Speech>(
            control, [this] { return settings->GetInt(CSettings::pitch_level); }, readconv);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // board.list with the given categories, each with its boards "name" -> http://host/name/.
    void writeBoardList(const QList<QPair<QString, QStringList>> &categories)
    {
        QStringList lines;
        lines << QString::number(categories.size());
        int boards = 0;
        for (const auto &c : categories) {
            lines << c.first;
            boards += c.second.size();
        }
        lines << QString::number(boards);
        for (int i = 0; i < categories.size(); ++i) {
            for (const QString &b : categories[i].second)
                lines << QString::number(i + 1) + QStringLiteral(",http://example.test/") + b + QStringLiteral("/,") + b;
        }
        LineFile::writeLines(path(QStringLiteral("board.list")), lines);
    }

    void writeHelp(const QString &text)
    {
        LineFile::writeLines(path(QStringLiteral("help.txt")), text.split(QLatin1Char('\n')));
    }

    // The usual start: a help file, a board list, and the menu started offline from it.
    bool start()
    {
        if (!QFile::exists(path(QStringLiteral("help.txt"))))
            writeHelp(QStringLiteral("■メニューのヘルプ\n\n●メイン\n\nメインの説明。\n\n■ダイアログのヘルプ\n\n●初回メッセージ\n\nようこそ。\n"));
        if (!QFile::exists(path(QStringLiteral("board.list"))))
            writeBoardList({{QStringLiteral("ニュース"), {QStringLiteral("速報"), QStringLiteral("国際")}},
                            {QStringLiteral("趣味"), {QStringLiteral("将棋"), QStringLiteral("囲碁"), QStringLiteral("釣り")}}});
        VoiceMenuContext ctx{*settings, *config, *speech, help, view, messages, screenReaders, urlOpener, sound, *http, inet,
                             dir.path(), path(QStringLiteral("help.txt")), QStringLiteral("https://home.test/"),
                             dir.path(), QString()};
        menu = std::make_unique<VoiceMenu>(ctx);
        return menu->Initialize();
    }

    // The last text handed to the engine.
    QString last() const { return control.spoken.isEmpty() ? QString() : control.spoken.last(); }
    // Ends the current speech as the engine would.
    void finishSpeech() { control.finish(); }
};
