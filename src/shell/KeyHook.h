#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;

// The keyboard hook: an event filter on the application that turns each keystroke into
// one key event with a Windows virtual-key code, before the focused widget sees it.
// Only one hook is installed at a time: installing one removes the one installed before.
// Runs on the UI thread; the handler may set Cancel to swallow the key.
class KeyHook : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(int KeyCode, bool KeyDown, bool Extension, bool alt, bool &Cancel)>;

    explicit KeyHook(Handler handler, QObject *parent = nullptr);
    ~KeyHook() override;

    void install();
    void remove();
    bool isInstalled() const;

    // Modifiers of the key event being handled (valid inside the handler).
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    // Windows virtual-key code and extended-key flag for a Qt key event; 0 when unmapped.
    static int virtualKey(
        int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, bool *extended = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isFurtherDelivery(QObject *receiver, const QKeyEvent *key) const;

    Handler m_handler;
    Qt::KeyboardModifiers m_modifiers;
    // The delivery last handled: a key event travels from the window to the focused widget
    // and on to its parents, and the filter sees it at every step.
    const QEvent *m_lastEvent = nullptr;
    int m_lastType = 0;
    int m_lastKey = 0;
    QPointer<QObject> m_lastReceiver;
};
