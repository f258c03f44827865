#pragma once

#include <QString>

#include "menu/MainWindowPort.h"

// What the main window's logic (MainLoop) asks of the widgets beyond the voice menu's port.
class MainView : public MainWindowPort {
public:
    enum class Foreground { Other = 0, Main = 1, Dialog = 2 };

    // The window caption, counters and indicators.
    virtual void setCaption(const QString &caption) = 0;
    virtual void updateCounters(int current, int total, bool reading) = 0;
    virtual void setLevels(int vol, int spd, int pitch) = 0;
    virtual void setOnlineIndicator(bool online) = 0;
    virtual void setSpeakingIndicator(bool speaking) = 0;
    // Fills the tree of categories and boards from the voice menu's board list.
    virtual void fillTree() = 0;

    // The message box (its text is set through MainWindowPort): the highlighted range, and
    // enlarged over the list while reading.
    virtual void setMessageSelection(int sel_start, int sel_len) = 0;
    virtual void setMessageExpanded(bool expanded) = 0;
    virtual void scrollMessageBox(bool pageDown) = 0;
    // Shows the speaking face beside the message box (only at the default font size).
    virtual void setFaceVisible(bool visible) = 0;

    // Foreground tracking.
    virtual Foreground foregroundState() const = 0;
    virtual qint64 foregroundPid() const = 0;
    virtual QString foregroundCaption() const = 0;
    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;
    virtual void moveMouseToAnchor() = 0;
    // Mouse: neither minimised nor maximised; the window moved so that its anchor point is at
    // this place on the screen (pixels).
    virtual bool isNormalWindow() const = 0;
    virtual void moveAnchorTo(int x, int y) = 0;
    virtual void bringToFront() = 0;

    // Key hook on/off (the application-wide event filter).
    virtual void setHookEnabled(bool enable) = 0;
    // Exit sequence pieces: restore colours, save placement.
    virtual void restoreSystemColors() = 0;
    virtual void savePlacement() = 0;
    // Ends the program at once (no unload handlers).
    virtual void terminate() = 0;
};
