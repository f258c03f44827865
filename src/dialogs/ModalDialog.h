#pragma once

#include <QDialog>

#include "dialogs/DialogContext.h"
#include "shell/KeyHook.h"

// What the program's modal dialogs share: their own keyboard hook (installed while active, as
// the main window's is), the text boxes' colours, whether an input-method composition is open
// in one of their boxes, and the help the help menu gives for a dialog's caption.
class ModalDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalDialog)
public:
    bool isHookInstalled() const { return m_hook.isInstalled(); }
    // An input-method composition is open in one of the watched boxes.
    bool isComposing() const { return m_composing; }

protected:
    ModalDialog(const DialogContext &ctx, QWidget *parent);

    // A key through the hook; Cancel swallows it. By default, key down: Escape closes (not
    // during a composition) and F1 speaks the help for the caption.
    virtual void onKeyEvent(int keyCode, bool keyDown, bool alt, bool &cancel);
    virtual void activated() {}
    virtual void deactivated() {}
    // Runs once as the dialog closes, whichever way it closes, before the hook is removed.
    // By default speech stops.
    virtual void closing();

    void installHook();
    void removeHook();
    // Colours from the low-vision setting; composition tracked for Escape; the box speaks
    // while it has the focus.
    void prepareBox(QWidget *box);
    // Every activation: silence the screen reader (the window is always on top).
    void silenceScreenReader();
    QString captionHelp() const;
    void speak(const QString &text);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape closes through the hook only (never during a composition).
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

    DialogContext m_ctx;
    bool m_endSoundOnClose = false; // "ir_end.wav" once the dialog has closed

private:
    void attachSpeech(QObject *box);
    void detachSpeech();

    KeyHook m_hook;
    bool m_composing = false;
    bool m_closed = false;
};
