/*
 * Turns Windows virtual-key codes into X key presses and releases. keyEvent maps the code to a
 * keysym and opens the display lazily through ensureDisplay. It then looks up the keycode in the
 * current keyboard mapping and sends one XTest fake event, flushed at once. ensureDisplay decides
 * only once per object whether a usable display exists, and the destructor closes it.
 */
#include "platform/XTestKeySynth.h"

#include <QByteArray>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XTestKeySynth::~XTestKeySynth()
{
    if (m_display)
        XCloseDisplay(m_display);
}

unsigned long XTestKeySynth::keysymForVk(int vk)
{
    // Letters map to lower-case keysyms, since a key is pressed, not a character. Digits, 112..123
    // and 96..105 map by offset onto 0..9, F1..F12 and keypad 0..9; e.g. 115 gives XK_F1 + 3,
    // which is F4.
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= 112 && vk <= 123)
        return XK_F1 + (vk - 112);
    if (vk >= 96 && vk <= 105)
        return XK_KP_0 + (vk - 96);
    switch (vk) {
    case 8:
        return XK_BackSpace;
    case 9:
        return XK_Tab;
    case 13:
        return XK_Return;
    case 16:
        return XK_Shift_L;
    case 17:
        return XK_Control_L;
    case 18:
        return XK_Alt_L;
    case 19:
        return XK_Pause;
    case 27:
        return XK_Escape;
    case 32:
        return XK_space;
    case 33:
        return XK_Page_Up;
    case 34:
        return XK_Page_Down;
    case 35:
        return XK_End;
    case 36:
        return XK_Home;
    case 37:
        return XK_Left;
    case 38:
        return XK_Up;
    case 39:
        return XK_Right;
    case 40:
        return XK_Down;
    case 45:
        return XK_Insert;
    case 46:
        return XK_Delete;
    case 107:
        return XK_KP_Add;
    case 109:
        return XK_KP_Subtract;
    case 191:
        return XK_slash;
    default:
        return 0;
    }
}

bool XTestKeySynth::ensureDisplay()
{
    // m_tried makes the first outcome final: after a failure, later calls return false without
    // looking at the environment or the server again.
    if (m_tried)
        return m_display != nullptr;
    m_tried = true;
    // A Qt program running on another platform plugin (offscreen, wayland) must not type
    // into whatever X server DISPLAY happens to name.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return false;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without the XTest extension is closed, and the display is treated as absent.
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    return m_display != nullptr;
}

void XTestKeySynth::keyEvent(int vk, bool down)
{
    const unsigned long sym = keysymForVk(vk);
    if (sym == 0 || !ensureDisplay())
        return;
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    // A keysym that no key produces in the current mapping gives keycode 0, and no event is sent.
    if (code == 0)
        return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    // Flushed so the event reaches the server now rather than with later output.
    XFlush(m_display);
}
