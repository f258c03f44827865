#include "shell/KeyHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace
{

// The one installed hook.
QPointer<KeyHook> s_installed;

struct KeyMap {
    int qtKey;
    int vk;
    bool extended;
};

// Keys outside the letter, digit and function-key ranges.
constexpr KeyMap Keys[] = {
    { Qt::Key_Backspace, 8, false },
    { Qt::Key_Tab, 9, false },
    { Qt::Key_Backtab, 9, false },
    { Qt::Key_Clear, 12, false },
    { Qt::Key_Return, 13, false },
    { Qt::Key_Enter, 13, false },
    { Qt::Key_Shift, 16, false },
    { Qt::Key_Control, 17, false },
    { Qt::Key_Alt, 18, false },
    { Qt::Key_AltGr, 18, true },
    { Qt::Key_Pause, 19, false },
    { Qt::Key_CapsLock, 20, false },
    { Qt::Key_Escape, 27, false },
    { Qt::Key_Space, 32, false },
    { Qt::Key_PageUp, 33, true },
    { Qt::Key_PageDown, 34, true },
    { Qt::Key_End, 35, true },
    { Qt::Key_Home, 36, true },
    { Qt::Key_Left, 37, true },
    { Qt::Key_Up, 38, true },
    { Qt::Key_Right, 39, true },
    { Qt::Key_Down, 40, true },
    { Qt::Key_Print, 44, true },
    { Qt::Key_Insert, 45, true },
    { Qt::Key_Delete, 46, true },
    { Qt::Key_Meta, 91, true },
    { Qt::Key_Menu, 93, true },
    { Qt::Key_NumLock, 144, true },
    { Qt::Key_ScrollLock, 145, false },
    { Qt::Key_Semicolon, 186, false },
    { Qt::Key_Colon, 186, false },
    { Qt::Key_Equal, 187, false },
    { Qt::Key_Plus, 187, false },
    { Qt::Key_Comma, 188, false },
    { Qt::Key_Less, 188, false },
    { Qt::Key_Minus, 189, false },
    { Qt::Key_Underscore, 189, false },
    { Qt::Key_Period, 190, false },
    { Qt::Key_Greater, 190, false },
    { Qt::Key_Slash, 191, false },
    { Qt::Key_Question, 191, false },
    { Qt::Key_QuoteLeft, 192, false },
    { Qt::Key_At, 192, false },
    { Qt::Key_BracketLeft, 219, false },
    { Qt::Key_Backslash, 220, false },
    { Qt::Key_yen, 220, false },
    { Qt::Key_BracketRight, 221, false },
    { Qt::Key_Apostrophe, 222, false },
};

// On the keypad (Qt::KeypadModifier) some keys have codes of their own.
constexpr KeyMap KeypadKeys[] = {
    { Qt::Key_Asterisk, 106, false },
    { Qt::Key_Plus, 107, false },
    { Qt::Key_Minus, 109, false },
    { Qt::Key_Period, 110, false },
    { Qt::Key_Slash, 111, true },
    { Qt::Key_Enter, 13, true },
    { Qt::Key_Return, 13, true },
    { Qt::Key_Home, 36, false },
    { Qt::Key_End, 35, false },
    { Qt::Key_PageUp, 33, false },
    { Qt::Key_PageDown, 34, false },
    { Qt::Key_Left, 37, false },
    { Qt::Key_Up, 38, false },
    { Qt::Key_Right, 39, false },
    { Qt::Key_Down, 40, false },
    { Qt::Key_Insert, 45, false },
    { Qt::Key_Delete, 46, false },
    { Qt::Key_Clear, 12, false },
};

// XKB key codes of the digit row "1".."9", "0": a shifted digit arrives as its symbol.
constexpr quint32 DigitRowFirst = 10;
constexpr quint32 DigitRowLast = 19;

// How long the copy of a keystroke may take to come back from the accessibility bridge (it
// waits up to 100 ms for the assistive tools, then the copy waits in the event queue), and how
// many keystrokes are remembered for it.
constexpr qint64 CopyWindowMs = 2000;
constexpr qsizetype MaxOriginals = 64;

} // namespace

KeyHook::KeyHook(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    m_clock.start();
}

KeyHook::~KeyHook()
{
    remove();
    if (qApp)
        qApp->removeEventFilter(this);
}

// The filter installed last runs first: ahead of the accessibility bridge, this hook sees each
// keystroke before the bridge holds it back.
void KeyHook::moveToFront()
{
    if (!qApp)
        return;
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void KeyHook::install()
{
    if (s_installed && s_installed != this)
        s_installed->remove();
    if (s_installed == this || !qApp)
        return;
    moveToFront();
    s_installed = this;
}

void KeyHook::remove()
{
    if (s_installed != this)
        return;
    moveToFront();
    s_installed = nullptr;
}

bool KeyHook::isInstalled() const
{
    return s_installed == this;
}

int KeyHook::virtualKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, bool *extended)
{
    bool ext = false;
    int vk = 0;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        vk = qtKey - Qt::Key_A + 65;
    } else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        vk = (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    } else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        vk = 112 + (qtKey - Qt::Key_F1);
    } else {
        if (keypad) {
            for (const KeyMap &k : KeypadKeys) {
                if (k.qtKey == qtKey) {
                    vk = k.vk;
                    ext = k.extended;
                    break;
                }
            }
        }
        if (vk == 0) {
            for (const KeyMap &k : Keys) {
                if (k.qtKey == qtKey) {
                    vk = k.vk;
                    ext = k.extended;
                    break;
                }
            }
        }
        // A shifted digit key ("!" on "1") keeps the code of its digit.
        if (!keypad && nativeScanCode >= DigitRowFirst && nativeScanCode <= DigitRowLast) {
            const quint32 pos = nativeScanCode - DigitRowFirst;
            vk = pos == 9 ? 48 : 49 + int(pos);
            ext = false;
        }
    }
    if (extended)
        *extended = ext;
    return vk;
}

bool KeyHook::isFurtherDelivery(QObject *receiver, const QKeyEvent *key) const
{
    if (key != m_lastEvent || key->type() != m_lastType || key->key() != m_lastKey || !m_lastReceiver)
        return false;
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget)
        return false;
    // From the window to a widget inside it.
    if (auto *window = qobject_cast<QWindow *>(m_lastReceiver.data()))
        return widget->window()->windowHandle() == window;
    // From a widget that ignored the key on to one of its ancestors.
    auto *last = qobject_cast<QWidget *>(m_lastReceiver.data());
    return last && widget != last && widget->isAncestorOf(last);
}

// The accessibility bridge posts its copy to the window that the system delivered the key to,
// with the key's native codes; code that sends a key event to a widget is no keystroke.
bool KeyHook::isRepostedKeystroke(QObject *receiver, const QKeyEvent *key)
{
    return qobject_cast<QWindow *>(receiver) && key->nativeScanCode() != 0;
}

void KeyHook::rememberOriginal(const QKeyEvent *key)
{
    const qint64 now = m_clock.elapsed();
    while (!m_originals.isEmpty()
        && (m_originals.size() >= MaxOriginals || now - m_originals.first().seenAt > CopyWindowMs))
        m_originals.removeFirst();
    m_originals.append({ key->type(), key->key(), int(key->modifiers()), key->nativeScanCode(),
        key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(), now });
}

bool KeyHook::takeCopyOfOriginal(const QKeyEvent *key)
{
    const qint64 now = m_clock.elapsed();
    for (qsizetype i = 0; i < m_originals.size(); ++i) {
        const Stroke &s = m_originals[i];
        if (now - s.seenAt > CopyWindowMs)
            continue;
        if (s.type == key->type() && s.key == key->key() && s.modifiers == int(key->modifiers())
            && s.scanCode == key->nativeScanCode() && s.virtualKey == key->nativeVirtualKey()
            && s.nativeModifiers == key->nativeModifiers() && s.text == key->text()
            && s.autoRepeat == key->isAutoRepeat()) {
            m_originals.remove(i);
            return true;
        }
    }
    return false;
}

bool KeyHook::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (isFurtherDelivery(watched, key)) {
        m_lastReceiver = watched;
        return false;
    }
    if (event->spontaneous()) {
        rememberOriginal(key);
    } else if (!isRepostedKeystroke(watched, key) || takeCopyOfOriginal(key)) {
        // Sent by code, or the copy of a keystroke this hook has already seen.
        return false;
    }
    m_lastEvent = key;
    m_lastType = type;
    m_lastKey = key->key();
    m_lastReceiver = watched;

    // Auto-repeat arrives as release + press; only the press counts, as a repeated key-down.
    const bool down = type == QEvent::KeyPress;
    if (!down && key->isAutoRepeat())
        return false;
    bool extended = false;
    const int vk = virtualKey(key->key(), key->modifiers(), key->nativeScanCode(), &extended);
    // Removed, the hook only watches.
    if (vk == 0 || s_installed != this || !m_handler)
        return false;
    // Qt counts the Alt key itself as held while it goes down and no longer when it comes up.
    const bool alt = key->modifiers().testFlag(Qt::AltModifier);
    bool cancel = false;
    m_modifiers = key->modifiers();
    QPointer<KeyHook> self(this);
    m_handler(vk, down, extended, alt, cancel);
    if (!self)
        return cancel;
    // The handler may have let other events run; this delivery is still the one to follow.
    m_lastEvent = key;
    m_lastType = type;
    m_lastKey = key->key();
    m_lastReceiver = watched;
    return cancel;
}
