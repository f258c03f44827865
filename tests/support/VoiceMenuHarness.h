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
#include "board/HttpClient.h"
#include "menu/UserSettings.h"
#include "menu/HelpMenu.h"
#include "menu/VoiceMenu.h"
#include "speech/ReadConv.h"
#include "speech/Speech.h"
#include "support/FakePorts.h"
#include "support/FakeSpeechControl.h"

// The voice menu's collaborators: fakes, a temporary working folder and settings store.
// View and Http let a test use richer fakes of its own.
template <class View, class Http>
struct VoiceMenuParts {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> qsettings;
    std::unique_ptr<ConfigStore> config;
    std::unique_ptr<UserSettings> settings;
    FakeSpeechControl control;
    ReadConv readconv;
    std::unique_ptr<Speech> speech;
    HelpMenu help;
    View view;
    FakeMessageBox messages;
    FakeScreenReaders screenReaders;
    FakeOrcaSettings orca;
    FakeUrlOpener urlOpener;
    FakeSound sound;
    Http web;
    FakeConnection inet;

    VoiceMenuParts()
    {
        qsettings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
        config = std::make_unique<ConfigStore>(*qsettings);
        settings = std::make_unique<UserSettings>(*config);
        settings->initialize();
        speech = std::make_unique<Speech>(
            control, [this] { return settings->intValue(Setting::PitchLevel); }, readconv);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Everything the menu is given, downloading through http.
    VoiceMenuContext context(HttpClient &http)
    {
        return VoiceMenuContext { .settings = *settings,
            .config = *config,
            .speech = *speech,
            .help = help,
            .view = view,
            .messages = messages,
            .screenReaders = screenReaders,
            .urlOpener = urlOpener,
            .sound = sound,
            .web = http,
            .inet = inet,
            .workdir = dir.path(),
            .helpPath = path(QStringLiteral("help.txt")),
            .homePage = QStringLiteral("https://home.test/"),
            .soundDir = dir.path(),
            .boardListUrl = QString(),
            .orca = &orca };
    }
};

struct VoiceMenuHarness : VoiceMenuParts<FakeMainWindow, FakeHttp> {
    HttpClient *http = &web; // a test may point this at a real client
    std::unique_ptr<VoiceMenu> menu;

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
        menu = std::make_unique<VoiceMenu>(context(*http));
        return menu->initialize();
    }

    // The last text handed to the engine.
    QString last() const { return control.spoken.isEmpty() ? QString() : control.spoken.last(); }
    // Ends the current speech as the engine would.
    void finishSpeech() { control.finish(); }
};
