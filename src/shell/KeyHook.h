#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;

// The keyboard hook: an event filter on the application that turns each keystroke into
// one key event with a Windows virtual-key code, before the focused widget sees it.
// Only one hook is installed at a time: installing one removes the one installed before.
// Runs on the UI thread; the handler may set Cancel to swallow the key.
//
// Keystrokes are the events the window system delivers (spontaneous), and the copies that Qt's
// accessibility bridge posts again to the window once the assistive tools (a screen reader) have
// seen a key it held back. Each keystroke is taken once: when the filter saw the original, the
// copy is dropped. Key events sent by code are not keystrokes. A removed hook keeps watching,
// first in line, without handling: the copies of keys that arrive while it is off (the keys the
// program re-sends to the system come back to its own window) are known when they come.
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
    // What tells a keystroke from its copy: the copy keeps everything but the time stamp.
    struct Stroke {
        int type;
        int key;
        int modifiers;
        quint32 scanCode;
        quint32 virtualKey;
        quint32 nativeModifiers;
        QString text;
        bool autoRepeat;
        qint64 seenAt;
    };

    bool isFurtherDelivery(QObject *receiver, const QKeyEvent *key) const;
    void moveToFront();
    void rememberOriginal(const QKeyEvent *key);
    bool takeCopyOfOriginal(const QKeyEvent *key);
    static bool isRepostedKeystroke(QObject *receiver, const QKeyEvent *key);

    Handler m_handler;
    Qt::KeyboardModifiers m_modifiers;
    // The delivery last handled: a key event travels from the window to the focused widget
    // and on to its parents, and the filter sees it at every step.
    const QEvent *m_lastEvent = nullptr;
    int m_lastType = 0;
    int m_lastKey = 0;
    QPointer<QObject> m_lastReceiver;
    // Keystrokes seen lately whose copy may still come; the bridge answers within a fraction
    // of a second.
    QList<Stroke> m_originals;
    QElapsedTimer m_clock;
};
