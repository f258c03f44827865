/*
 * Routes main-window mouse input to the menu. Buttons queue main-loop commands or toggle the
 * big-step flag; wheel turns move the menu at once through wheelSteps, then refresh the view's
 * counters and tree.
 */
#include "shell/MouseInput.h"

#include <algorithm>
#include <limits>

#include "menu/VoiceMenu.h"
#include "shell/MainLoop.h"
#include "shell/MainView.h"

MouseInput::MouseInput(MainLoop &loop, VoiceMenu &vmenu, MainView &view)
    : m_loop(loop)
    , m_menu(vmenu)
    , m_view(view)
{
}

void MouseInput::onMessage(int message, int x, int y)
{
    // Runs for every message, plain moves included, before any button is looked at.
    if (m_view.isNormalWindow())
        m_view.moveAnchorTo(x, y);
    else
        m_loop.selectCurrentRow();

    switch (message) {
    case LeftUp:
        m_loop.queueCommand(MainLoop::CmdEnter);
        break;
    case RightUp:
        m_loop.queueCommand(MainLoop::CmdBack);
        break;
    case MiddleDown:
        m_loop.setBigStep(true);
        break;
    case MiddleUp:
        m_loop.setBigStep(false);
        m_loop.queueCommand(MainLoop::CmdHelp);
        break;
    default:
        break;
    }
}

void MouseInput::mouseWheel(int rotation)
{
    if (!m_loop.m_busy) {
        // The busy flag is raised only around the move, so nothing else re-enters the menu
        // meanwhile, and it is lowered straight after.
        m_loop.m_busy = true;
        m_menu.stopHelpRead();
        m_menu.select(wheelSteps(rotation, m_loop.bigStep()), false);
        m_loop.m_busy = false;
    }
    // Turns that arrive while a command runs only refresh the display.
    m_loop.selectCurrentRow();
    m_view.updateCounters(m_menu.getIndex(), m_menu.getItemNum(), m_menu.isReadable());
    m_view.updateTree();
}

int MouseInput::wheelSteps(int rotation, bool bigStep)
{
    const qint64 n = -qint64(rotation) * (bigStep ? 100 : 1);
    qint64 q = n / WheelNotch;
    const qint64 twiceRest = 2 * (n % WheelNotch < 0 ? -(n % WheelNotch) : n % WheelNotch);
    // Example: rotation 180 without big step gives n = -180, q = -1 and a rest of 60. twiceRest
    // then equals the notch and q is odd, so q moves away from zero to -2. Rotation 60 stays at 0.
    if (twiceRest > WheelNotch || (twiceRest == WheelNotch && q % 2 != 0))
        q += n < 0 ? -1 : 1;
    return int(std::clamp<qint64>(q, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool MouseInput::canPlaceWindows(const QString &platformName)
{
    return !platformName.startsWith(QLatin1String("wayland"));
}
