#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class MouseInput;
class QMouseEvent;
class QWindow;

// The main window's mouse hook: an event filter on the window (before any widget inside it)
// that gives each mouse message and wheel turn to MouseInput while `enabled` says so (the
// hook lives with the main window's key hook, off while a dialog is open). Buttons and moves
// go on to the widgets; wheel turns move through the menu in whole notches and do not scroll
// the list.
class MouseHook : public QObject
{
    Q_OBJECT
public:
    MouseHook(MouseInput &input, std::function<bool()> enabled, QObject *parent = nullptr);
    ~MouseHook() override;

    // Watches this window's mouse events; the window watched before is let go.
    void watch(QWindow *window);

    // The Windows mouse message of a Qt mouse event; 0 for none.
    static int messageFor(const QMouseEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MouseInput &m_input;
    std::function<bool()> m_enabled;
    QPointer<QWindow> m_window;
    int m_wheelRest = 0; // a turn of less than a notch, waiting for the rest
};
