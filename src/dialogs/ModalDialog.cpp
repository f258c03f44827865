/*
 * Gives each modal dialog its own keyboard hook, whose callback forwards keys to onKeyEvent;
 * subclasses install it on activation and done removes it. Window activation events reach the
 * virtual activated and deactivated, and the Show event rearms the once-only close steps. Boxes
 * passed to prepareBox get colours from the colour-scheme setting and this dialog as their event
 * filter, which tracks input-method composition and attaches the shared box speech while a box has
 * the focus.
 */
#include "dialogs/ModalDialog.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "menu/HelpMenu.h"
#include "menu/UserSettings.h"
#include "platform/ScreenReaders.h"
#include "platform/Sound.h"
#include "post/widgets/TextBoxSpeech.h"
#include "shell/VirtualKey.h"
#include "speech/Speech.h"

ModalDialog::ModalDialog(const DialogContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_hook([this](int key, bool down, bool, bool alt, bool &cancel) { onKeyEvent(key, down, alt, cancel); })
{
    // Always on top, no minimise or maximise button, not in the task bar (a dialog window).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
}

void ModalDialog::installHook()
{
    m_hook.install();
}

void ModalDialog::removeHook()
{
    m_hook.remove();
}

void ModalDialog::prepareBox(QWidget *box)
{
    // Only the value "1" selects white text on dark blue; any other value, empty included, gives
    // black on white.
    const bool lowVision = m_ctx.settings.value(Setting::ColorScheme) == QLatin1String("1");
    QPalette p = box->palette();
    p.setColor(QPalette::Base, lowVision ? QColor(0, 0, 128) : QColor(Qt::white));
    p.setColor(QPalette::Text, lowVision ? QColor(Qt::white) : QColor(Qt::black));
    box->setPalette(p);
    box->installEventFilter(this);
}

void ModalDialog::silenceScreenReader()
{
    m_ctx.screenReaders.blockScreenReaderVoice();
}

QString ModalDialog::captionHelp() const
{
    return m_ctx.help.dialogHelp(windowTitle());
}

void ModalDialog::speak(const QString &text)
{
    m_ctx.speech.speakText(text);
}

bool ModalDialog::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        m_closed = false;
    else if (event->type() == QEvent::WindowActivate)
        activated();
    else if (event->type() == QEvent::WindowDeactivate)
        deactivated();
    return QDialog::event(event);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::InputMethod) {
        // A non-empty preedit string means a composition is open; an empty one, after a commit or
        // cancel, ends it, so Escape can close the dialog again.
        m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
    } else if (event->type() == QEvent::FocusIn) {
        attachSpeech(watched);
    } else if (event->type() == QEvent::FocusOut) {
        m_composing = false;
        detachSpeech();
    }
    return QDialog::eventFilter(watched, event);
}

void ModalDialog::attachSpeech(QObject *box)
{
    if (!m_ctx.boxSpeech)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(box))
        m_ctx.boxSpeech->filter().attach(line);
    else if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        m_ctx.boxSpeech->filter().attach(text);
}

void ModalDialog::detachSpeech()
{
    if (!m_ctx.boxSpeech)
        return;
    // Only a box of this dialog: the focus may have moved on to another window's box already.
    QWidget *box = m_ctx.boxSpeech->filter().attachedBox();
    if (box && isAncestorOf(box))
        m_ctx.boxSpeech->filter().detach();
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Ignored so QDialog's own Escape handling never rejects the dialog; Escape closes only
        // through the hook, where an open composition holds it back.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModalDialog::done(int result)
{
    // m_closed makes these steps run once per showing even if done is reached again, for example
    // through reject and then accept; the Show event clears it.
    if (!m_closed) {
        m_closed = true;
        closing();
        detachSpeech();
        removeHook();
        if (m_ctx.closeMainIme)
            m_ctx.closeMainIme();
        if (m_endSoundOnClose && !m_ctx.endSound.isEmpty())
            m_ctx.sound.playToEnd(m_ctx.endSound);
    }
    QDialog::done(result);
}

void ModalDialog::onKeyEvent(int keyCode, bool keyDown, bool, bool &cancel)
{
    if (!keyDown)
        return;
    if (keyCode == VirtualKey::VkEsc && !isComposing()) {
        cancel = true;
        reject();
    } else if (keyCode == VirtualKey::VkF1) {
        cancel = true;
        speak(captionHelp());
    }
}

void ModalDialog::closing()
{
    m_ctx.speech.stopSpeak();
}
