#pragma once

#include <QString>

class MainLoop;
class MainView;
class VoiceMenu;

// The main window's mouse: in the normal window state the window follows the pointer so that
// the pointer rests on its anchor point (the left edge of the list column, half-way down);
// minimised or maximised, the list's selection is put back on the menu's item instead. The
// left button enters, the right button goes back, the middle button asks for help and, while
// held, makes the wheel move by 100 items. Buttons go into the main loop's command queue.
class MouseInput
{
public:
    // Windows mouse message numbers, as the window's mouse events are given here.
    enum Message {
        MouseMove = 512,
        LeftDown = 513,
        LeftUp = 514,
        LeftDoubleClick = 515,
        RightDown = 516,
        RightUp = 517,
        RightDoubleClick = 518,
        MiddleDown = 519,
        MiddleUp = 520,
        MiddleDoubleClick = 521,
    };
    static constexpr int WheelNotch = 120;

    MouseInput(MainLoop &loop, VoiceMenu &vmenu, MainView &view);

    // A mouse message for the main window; x and y are the pointer in screen pixels.
    void onMessage(int message, int x, int y);
    // The wheel turned by rotation (120 a notch, positive away from the user).
    void mouseWheel(int rotation);

    // Items the wheel moves: -rotation / 120 (times 100 with the middle button held), rounded
    // to the nearest integer, halves to the even neighbour.
    static int wheelSteps(int rotation, bool bigStep);
    // Whether the window system lets a program put the pointer and its windows where it wants
    // (X11 does; Wayland does not).
    static bool canPlaceWindows(const QString &platformName);

private:
    MainLoop &m_loop;
    VoiceMenu &m_menu;
    MainView &m_view;
};
