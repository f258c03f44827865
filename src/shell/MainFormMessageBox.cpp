// The main window's message box: the text shown, its selection, the face beside it.
#include "shell/MainForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "menu/VoiceMenu.h"
#include "shell/MainLoop.h"

namespace {
// The message box holds "\r\n" as one line break: a position in the text becomes a position
// in the box, and back.
int boxPosition(const QString &text, int pos)
{
    int box = 0;
    for (int i = 0; i < pos && i < text.size(); ++i) {
        if (!(text[i] == QLatin1Char('\n') && i > 0 && text[i - 1] == QLatin1Char('\r')))
            ++box;
    }
    return box;
}

int textPosition(const QString &text, int box)
{
    int i = 0;
    for (int seen = 0; i < text.size() && seen < box; ++i) {
        if (!(text[i] == QLatin1Char('\n') && i > 0 && text[i - 1] == QLatin1Char('\r')))
            ++seen;
    }
    // A position just after "\r" stands for the whole "\r\n".
    if (i > 0 && i < text.size() && text[i - 1] == QLatin1Char('\r') && text[i] == QLatin1Char('\n'))
        ++i;
    return i;
}
} // namespace

// The talking face that starts a text is drawn beside the box, not held in it: a braille display
// showing the box then shows the text alone.
void MainForm::setMessageText(const QString &text, int sel_start, int sel_len)
{
    ensureWidgets();
    m_faceLength = text.startsWith(MainLoop::FacePrefix) ? int(MainLoop::FacePrefix.size()) : 0;
    m_messageText = text.mid(m_faceLength);
    m_messageBox->setPlainText(m_messageText);
    setMessageSelection(sel_start, sel_len);
}

void MainForm::setMessageSelection(int sel_start, int sel_len)
{
    ensureWidgets();
    const int size = int(m_messageBox->toPlainText().size());
    QTextCursor cursor = m_messageBox->textCursor();
    const int start = sel_start - m_faceLength;
    cursor.setPosition(qBound(0, boxPosition(m_messageText, start), size));
    cursor.setPosition(qBound(0, boxPosition(m_messageText, start + sel_len), size), QTextCursor::KeepAnchor);
    m_messageBox->setTextCursor(cursor);
}

void MainForm::setMessageExpanded(bool expanded)
{
    ensureWidgets();
    m_expanded = expanded;
    layOutMessageBox();
    if (!expanded)
        selectMenuRow();
}

void MainForm::scrollMessageBox(bool pageDown)
{
    ensureWidgets();
    QScrollBar *bar = m_messageBox->verticalScrollBar();
    bar->triggerAction(pageDown ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
}

void MainForm::setFaceVisible(bool visible)
{
    ensureWidgets();
    m_face->setVisible(visible);
}

QString MainForm::messageText() const
{
    return m_messageBox ? m_messageBox->toPlainText() : QString();
}

QPair<int, int> MainForm::messageSelection() const
{
    if (!m_messageBox)
        return {0, 0};
    const QTextCursor cursor = m_messageBox->textCursor();
    const int start = textPosition(m_messageText, cursor.selectionStart());
    return {start + m_faceLength, textPosition(m_messageText, cursor.selectionEnd()) - start};
}

