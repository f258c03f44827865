/*
 * Test doubles for the main window's logic: each fake keeps what it is asked in public fields for
 * the test to read, and returns whatever the test has put in its fields. FakeMainView writes
 * state-like calls to fields and event-like calls to the `calls` log. FakePowerOff can append to
 * that same log, so a test sees power-off in order among the window's calls. RecordingKeySynth
 * keeps synthesized keys in order. DownloadingHttp serves no page, can pretend a download is
 * running, and counts aborts.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "platform/KeySynth.h"
#include "platform/PowerOff.h"
#include "shell/MainView.h"
#include "support/FakePorts.h"

// Records what the main window's logic asks of the widgets; the foreground is set by the test.
class FakeMainView : public FakeMainWindowOf<MainView>
{
public:
    // MainView
    void setCaption(const QString &text) override { caption = text; }
    // Only the latest values are kept; -1 in both counters means this was never called.
    void updateCounters(int current, int total, bool reading) override
    {
        counterCurrent = current;
        counterTotal = total;
        counterReading = reading;
    }
    void setLevels(int vol, int spd, int pitch) override { levels = { vol, spd, pitch }; }
    void setOnlineIndicator(bool online) override
    {
        // Logged in order rather than stored, so a test can check when the indicator changed
        // relative to other calls.
        calls << (online ? QStringLiteral("online") : QStringLiteral("offline"));
    }
    void setSpeakingIndicator(bool on) override { speakingIndicator = on; }
    void fillTree() override { calls << QStringLiteral("fillTree"); }
    void setMessageText(const QString &text, int start, int len) override
    {
        messageText = text;
        selStart = start;
        selLen = len;
    }
    void setMessageSelection(int start, int len) override
    {
        selStart = start;
        selLen = len;
    }
    void setMessageExpanded(bool expanded) override
    {
        calls << (expanded ? QStringLiteral("expand") : QStringLiteral("shrink"));
    }
    void scrollMessageBox(bool pageDown) override
    {
        calls << (pageDown ? QStringLiteral("pageDown") : QStringLiteral("pageUp"));
    }
    void setFaceVisible(bool visible) override { faceVisible = visible; }
    // The foreground state, pid and caption are plain fields the test sets before driving the
    // logic.
    Foreground foregroundState() const override { return foreground; }
    qint64 foregroundPid() const override { return pid; }
    QString foregroundCaption() const override { return fgCaption; }
    bool isMinimized() const override { return minimized; }
    // Sets the flag that isMinimized then reports, and logs the call.
    void minimize() override
    {
        minimized = true;
        calls << QStringLiteral("minimize");
    }
    void moveMouseToAnchor() override { calls << QStringLiteral("anchor"); }
    bool isNormalWindow() const override { return normalWindow; }
    // Every move is kept in sequence, not just the last.
    void moveAnchorTo(int x, int y) override { anchorMoves << QPoint(x, y); }
    void bringToFront() override { calls << QStringLiteral("bringToFront"); }
    void setHookEnabled(bool enable) override
    {
        calls << (enable ? QStringLiteral("hook on") : QStringLiteral("hook off"));
    }
    void restoreSystemColors() override { calls << QStringLiteral("restoreSystemColors"); }
    void savePlacement() override { calls << QStringLiteral("savePlacement"); }
    void terminate() override
    {
        terminated = true;
        calls << QStringLiteral("terminate");
    }

    QString caption;
    // -1 stays until the matching setter runs.
    int counterCurrent = -1, counterTotal = -1;
    bool counterReading = false;
    QList<int> levels;
    bool speakingIndicator = false;
    int selStart = -1, selLen = -1;
    bool faceVisible = false;
    Foreground foreground = Foreground::Main;
    qint64 pid = 100;
    QString fgCaption;
    bool minimized = false;
    bool normalWindow = true;
    QList<QPoint> anchorMoves;
    bool terminated = false;
};

// No page is served (the network fails); a download in progress can be pretended.
class DownloadingHttp : public FakeHttp
{
public:
    // Only sets the inherited flag; no page is ever served either way.
    void setDownloading(bool downloading) { m_downloading = downloading; }
    // Counts calls without clearing the downloading flag.
    void abort() override { ++aborts; }
    int aborts = 0;
};

class RecordingKeySynth : public KeySynth
{
public:
    // Each event is kept as a (key, down) pair in the order sent.
    void keyEvent(int vk, bool down) override { events.append({ vk, down }); }
    QList<QPair<int, bool>> events;
};

class FakePowerOff : public PowerOff
{
public:
    // The log may be null; then only the count is kept.
    explicit FakePowerOff(QStringList *log = nullptr)
        : m_log(log)
    {
    }
    bool powerOff() override
    {
        ++calls;
        if (m_log)
            *m_log << QStringLiteral("powerOff");
        // Reports success every time.
        return true;
    }
    int calls = 0;

private:
    QStringList *m_log;
};
