#pragma once

#include <QString>
#include <QStringList>

#include <QMap>

#include <functional>

#include "base/Cp932.h"
#include "board/HttpClient.h"
#include "board/NetworkProbe.h"
#include "menu/MainWindowPort.h"
#include "platform/MessageBoxPort.h"
#include "platform/OrcaSettings.h"
#include "platform/ScreenReaders.h"
#include "platform/Sound.h"
#include "platform/UrlOpener.h"

// Records what the voice menu asks of the main window. Port is MainWindowPort or an interface
// that extends it, whose other members a derived fake adds.
template <class Port>
class FakeMainWindowOf : public Port {
public:
    void updateList() override { ++listUpdates; }
    void updateTree() override { ++treeUpdates; }
    void openDialog() override { calls << QStringLiteral("openDialog"); }
    void closeDialog() override { calls << QStringLiteral("closeDialog"); }
    void switchColor() override { calls << QStringLiteral("switchColor"); }
    void switchFontSize() override { calls << QStringLiteral("switchFontSize"); }
    void setMaximized(bool maximized) override { calls << (maximized ? QStringLiteral("maximized") : QStringLiteral("normal")); }
    void setProgress(double fraction) override { progress = fraction; }
    void setMessageText(const QString &text, int, int) override { messageText = text; }
    int listCount() const override { return lines; }
    void setListSelection(int row) override { selectedRow = row; }
    QString lineEditDialog(const QString &caption, const QString &, const QString &preset) override
    {
        dialogCaption = caption;
        dialogPreset = preset;
        return dialogAnswer;
    }

    QString findDialog() override
    {
        calls << QStringLiteral("find");
        return findAnswer;
    }
    void writeDialog(WriteSession &session) override
    {
        calls << QStringLiteral("write");
        if (onWriteDialog)
            onWriteDialog(session);
    }
    void editModeViewer(const QString &text, int curPos) override
    {
        calls << QStringLiteral("viewer");
        viewerText = text;
        viewerPos = curPos;
    }
    bool setClipboardText(const QString &text) override
    {
        if (clipboardAvailable)
            clipboard = text;
        return clipboardAvailable;
    }
    bool migemoLoaded() const override { return migemo; }
    QString migemoQuery(const QString &text) override { return migemoAnswers.value(text); }

    int listUpdates = 0;
    int treeUpdates = 0;
    QStringList calls;
    QString findAnswer = QStringLiteral("__escape_cancel__");
    QString clipboard;
    bool clipboardAvailable = true;
    QString viewerText;
    int viewerPos = -1;
    std::function<void(WriteSession &)> onWriteDialog;
    bool migemo = false;
    QMap<QString, QString> migemoAnswers;
    double progress = -1;
    QString messageText;
    int lines = 0;
    int selectedRow = -1;
    QString dialogCaption;
    QString dialogPreset;
    QString dialogAnswer;
};

using FakeMainWindow = FakeMainWindowOf<MainWindowPort>;

class FakeMessageBox : public MessageBoxPort {
public:
    void showMessage(const QString &text, Icon icon) override
    {
        shown << text;
        icons << icon;
    }
    QStringList shown;
    QList<Icon> icons;
};

class FakeScreenReaders : public ScreenReaders {
public:
    void initialize() override {}
    void blockScreenReaderVoice() override { ++blocks; }
    void followSetting() override
    {
        ++follows;
        if (duringFollow)
            duringFollow();
    }
    void leave() override { ++leaves; }
    int blocks = 0;
    int follows = 0;
    int leaves = 0;
    std::function<void()> duringFollow; // runs inside, as the events of a waiting D-Bus call would
};

// Answers with the outcome the test sets and counts the calls.
class FakeOrcaSettings : public OrcaSettings {
public:
    Outcome silence() override
    {
        calls << QStringLiteral("silence");
        if (during)
            during();
        return outcome;
    }
    Outcome restore() override
    {
        calls << QStringLiteral("restore");
        if (during)
            during();
        return outcome;
    }
    bool isSilenced() const override { return silenced; }
    std::function<void()> during; // runs inside each call, as the events of a waiting call would
    Outcome outcome = Outcome::Done;
    bool silenced = false;
    QStringList calls;
};

class FakeSound : public Sound {
public:
    void playToEnd(const QString &path) override { played << path; }
    QStringList played;
};

class FakeUrlOpener : public UrlOpener {
public:
    bool open(const QString &url) override
    {
        opened << url;
        return true;
    }
    QStringList opened;
};

// Answers pages from a table instead of the network; an unknown address fails (empty).
class FakeHttp : public HttpClient {
public:
    QString get2(const QString &url, const QString &, QString &location_url, QString &nkf_option) override
    {
        nkf_option = QStringLiteral("s");
        location_url = locations.value(url, url);
        requested << url;
        m_result = DownloadResult{};
        m_result.status = results.value(
            url, pages.contains(url) ? DownloadResult::Status::Success : DownloadResult::Status::Failed);
        return m_result.ok() ? pages.value(url) : QString();
    }
    // A server that ignores ranges and conditions: the whole page, as its bytes.
    QByteArray getPart(const QString &url, qint64, const QByteArray &, QString &location_url) override
    {
        QString nkf;
        const QString page = get2(url, QString(), location_url, nkf);
        if (m_result.ok())
            m_result.httpStatus = 200;
        return Cp932::encode(page);
    }
    void setProgress(qint32 received, qint32 expected, bool downloading)
    {
        m_received = received;
        m_expected = expected;
        m_downloading = downloading;
    }
    QMap<QString, QString> pages;
    // An outcome other than the page (Cancelled, TimedOut ...): the fetch then gives nothing.
    QMap<QString, DownloadResult::Status> results;
    QStringList requested;
    // Where a request ended when it was redirected (the address itself when not listed).
    QMap<QString, QString> locations;
};

// A connection state the test sets.
class FakeConnection : public NetworkProbe {
public:
    void refresh() override
    {
        m_connected = connected;
        m_offline = offline;
    }
    bool setGlobalOnline() override
    {
        offline = staysOffline;
        return true;
    }
    bool connected = true;
    bool offline = false;
    bool staysOffline = false;
};
