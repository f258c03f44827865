/*
 * Shows text read-only in a sizeable, always-on-top window whose caret can still move and select
 * for copying. setViewText fills the box and initialize stores a caret position, which activated
 * applies later. activated then focuses the box, speaks the caption, installs the key hook and
 * starts the delayed-help timer. onKeyEvent stops that timer on most key presses, closes on Esc
 * and speaks help on F1. closing stops the timer, saves the window placement and stops speech.
 */
#include "dialogs/EditModeViewer.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

#include "base/Setting.h"
#include "menu/HelpMenu.h"
#include "menu/UserSettings.h"
#include "platform/SpeechControl.h"
#include "shell/DisplayFont.h"
#include "shell/VirtualKey.h"
#include "shell/WindowPlacement.h"
#include "speech/Speech.h"

const QString EditModeViewer::Caption = QStringLiteral("編集モードビューア");
const QString EditModeViewer::DelayedHelpTitle = QStringLiteral("遅延ヘルプ");

EditModeViewer::EditModeViewer(const DialogContext &ctx, QWidget *parent)
    : ModalDialog(ctx, parent)
{
    setObjectName(QStringLiteral("EditModeViewer"));
    setWindowTitle(Caption);
    // A sizeable window with a maximise button, but none to minimise it.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    // Per the context, its end sound is played when this viewer closes.
    m_endSoundOnClose = true;

    Text_View = new QPlainTextEdit(this);
    Text_View->setObjectName(QStringLiteral("Text_View"));
    Text_View->setReadOnly(true);
    // Locked, yet the caret moves and selects by keyboard so that parts can be copied.
    Text_View->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Text_View->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text_View->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Text_View->setFont(DisplayFont::fixed(DisplayFont::pointSize(m_ctx.settings.value(Setting::FontSize))));
    prepareBox(Text_View);

    resize(600, 400);
    WindowPlacement(m_ctx.config, objectName()).restore(*this);
    // The box is laid out for the restored size, since the placement may differ from the default
    // 600 by 400.
    fitBox(size());

    m_timerHelp.setInterval(HelpDelayMs);
    m_timerHelp.setSingleShot(true);
    connect(&m_timerHelp, &QTimer::timeout, this, &EditModeViewer::timerHelpTick);
}

void EditModeViewer::setViewText(const QString &text)
{
    Text_View->setPlainText(text);
}

void EditModeViewer::initialize(int curPos)
{
    m_curPos = curPos;
}

void EditModeViewer::fitBox(const QSize &inner)
{
    // There is a margin on the left, the right and the bottom but none on top; the sizes are
    // clamped at 0 for a tiny window.
    Text_View->setGeometry(Margin, 0, qMax(0, inner.width() - 2 * Margin), qMax(0, inner.height() - Margin));
}

void EditModeViewer::resizeEvent(QResizeEvent *event)
{
    fitBox(event->size());
    ModalDialog::resizeEvent(event);
}

void EditModeViewer::activated()
{
    QTextCursor cursor = Text_View->textCursor();
    // characterCount counts the final paragraph separator, so a 120-character text gives 120; a
    // stored position of 500 is then clamped to 120.
    const int length = Text_View->document()->characterCount() - 1;
    cursor.setPosition(qBound(0, m_curPos, qMax(0, length)));
    Text_View->setTextCursor(cursor);
    Text_View->setFocus();
    speak(Caption);
    installHook();
    m_timerHelp.start();
    silenceScreenReader();
}

void EditModeViewer::deactivated()
{
    removeHook();
}

void EditModeViewer::timerHelpTick()
{
    m_timerHelp.stop();
    // If speech is still busy when the timer fires, the help is dropped and is not tried again.
    if (m_ctx.speech.m_SpeechDone)
        speak(m_ctx.help.dialogHelp(DelayedHelpTitle));
}

void EditModeViewer::onKeyEvent(int keyCode, bool keyDown, bool alt, bool &cancel)
{
    // Alt combinations are ignored entirely, and they do not even stop the help timer.
    if (alt)
        return;
    // Any key the user presses (or Down let go) first: the user does not wait for help.
    if ((keyDown && keyCode != VirtualKey::VkNumLock) || (!keyDown && keyCode == VirtualKey::VkDown))
        m_timerHelp.stop();
    if (!keyDown)
        return;
    if (keyCode == VirtualKey::VkEsc) {
        cancel = true;
        reject();
    } else if (keyCode == VirtualKey::VkF1) {
        cancel = true;
        speak(Caption + QStringLiteral("のヘルプ。") + captionHelp());
    }
}

void EditModeViewer::closing()
{
    m_timerHelp.stop();
    // The placement is saved under the object name, which is the key the constructor restores it
    // from.
    WindowPlacement(m_ctx.config, objectName()).save(*this);
    m_ctx.speech.control().stop();
}
