/*
 * Passes one watched window's mouse and wheel events to MouseInput while the enabled callback says
 * so. Button presses, releases, double clicks and moves become MouseInput codes with global screen
 * coordinates. Wheel deltas are added up and sent only once they reach a notch.
 */
#include "shell/MouseHook.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include "shell/MouseInput.h"

MouseHook::MouseHook(MouseInput &input, std::function<bool()> enabled, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_enabled(std::move(enabled))
{
}

MouseHook::~MouseHook()
{
    // Takes the filter off the watched window so it never calls into this object after it is gone.
    watch(nullptr);
}

void MouseHook::watch(QWindow *window)
{
    // The filter comes off the previous window first, so only one window feeds the hook at a time.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

int MouseHook::messageFor(const QMouseEvent &event)
{
    struct Buttons {
        Qt::MouseButton button;
        int down, up, doubleClick;
    };
    // A button that is not in this table, such as a side button, gives 0, which eventFilter drops.
    static constexpr Buttons Table[] = {
        { Qt::LeftButton, MouseInput::LeftDown, MouseInput::LeftUp, MouseInput::LeftDoubleClick },
        { Qt::RightButton, MouseInput::RightDown, MouseInput::RightUp, MouseInput::RightDoubleClick },
        { Qt::MiddleButton, MouseInput::MiddleDown, MouseInput::MiddleUp, MouseInput::MiddleDoubleClick },
    };
    if (event.type() == QEvent::MouseMove)
        return MouseInput::MouseMove;
    for (const Buttons &b : Table) {
        if (event.button() != b.button)
            continue;
        switch (event.type()) {
        case QEvent::MouseButtonPress:
            return b.down;
        case QEvent::MouseButtonRelease:
            return b.up;
        case QEvent::MouseButtonDblClick:
            return b.doubleClick;
        default:
            return 0;
        }
    }
    return 0;
}

bool MouseHook::eventFilter(QObject *watched, QEvent *event)
{
    // A null enabled function counts as disabled, as does one that returns false.
    if (watched != m_window || !m_enabled || !m_enabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int msg = messageFor(*mouse);
        if (msg != 0) {
            const QPoint pos = mouse->globalPosition().toPoint();
            m_input.onMessage(msg, pos.x(), pos.y());
        }
        // Mouse events go on to the widgets; only wheel turns are consumed.
        return false;
    }
    case QEvent::Wheel: {
        // Sideways turns are no wheel rotation of the menu.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta == 0)
            return false;
        // Touchpads and fine wheels send parts of a notch: they are added up until they make
        // at least one, so a gesture moves through the menu instead of repeating one item.
        if ((m_wheelRest < 0) != (delta < 0))
            m_wheelRest = 0;
        m_wheelRest += delta;
        if (qAbs(m_wheelRest) >= MouseInput::WheelNotch) {
            // The whole sum is sent, so fast wheels may pass more than one notch at a time.
            const int rotation = m_wheelRest;
            m_wheelRest = 0;
            m_input.mouseWheel(rotation);
        }
        return true;
    }
    default:
        return false;
    }
}
