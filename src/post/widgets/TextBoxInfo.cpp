#include "post/widgets/TextBoxInfo.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TextBoxInfo::TextBoxInfo(QLineEdit *line)
    : m_line(line)
{
}

TextBoxInfo::TextBoxInfo(QPlainTextEdit *plain)
    : m_plain(plain)
{
}

QWidget *TextBoxInfo::widget() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_plain);
}

int TextBoxInfo::textHeight() const
{
    return QFontMetrics(widget()->font()).height();
}

int TextBoxInfo::textWidth() const
{
    return QFontMetrics(widget()->font()).averageCharWidth();
}

int TextBoxInfo::limitText() const
{
    return m_line ? m_line->maxLength() : 0;
}

QString TextBoxInfo::text() const
{
    return m_line ? m_line->text() : m_plain->toPlainText();
}

qsizetype TextBoxInfo::length() const
{
    return m_line ? m_line->text().size() : m_plain->document()->characterCount() - 1;
}

QString TextBoxInfo::mid(qsizetype pos, qsizetype n) const
{
    if (m_line)
        return m_line->text().mid(pos, n);
    const qsizetype len = length();
    pos = std::clamp<qsizetype>(pos, 0, len);
    n = std::clamp<qsizetype>(n, 0, len - pos);
    if (n == 0)
        return {};
    QTextCursor cursor(m_plain->document());
    cursor.setPosition(int(pos));
    cursor.setPosition(int(pos + n), QTextCursor::KeepAnchor);
    QString s = cursor.selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

qsizetype TextBoxInfo::selStart() const
{
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    return m_plain->textCursor().selectionStart();
}

qsizetype TextBoxInfo::selLength() const
{
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionLength() : 0;
    const QTextCursor cursor = m_plain->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TextBoxInfo::setSelection(qsizetype start, qsizetype length)
{
    if (m_line) {
        if (length == 0)
            m_line->setCursorPosition(int(start));
        else
            m_line->setSelection(int(start), int(length));
        return;
    }
    QTextCursor cursor = m_plain->textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    m_plain->setTextCursor(cursor);
}

bool TextBoxInfo::isMultiLine() const
{
    return m_plain != nullptr;
}

bool TextBoxInfo::isLocked() const
{
    return m_line ? m_line->isReadOnly() : m_plain->isReadOnly();
}

qsizetype TextBoxInfo::lineStart(qsizetype pos) const
{
    if (m_line)
        return 0;
    const QTextBlock block = m_plain->document()->findBlock(int(std::clamp<qsizetype>(pos, 0, length())));
    return block.isValid() ? block.position() : 0;
}

qsizetype TextBoxInfo::lineEnd(qsizetype pos) const
{
    if (m_line)
        return m_line->text().size();
    const QTextBlock block = m_plain->document()->findBlock(int(std::clamp<qsizetype>(pos, 0, length())));
    return block.isValid() ? block.position() + block.length() - 1 : length();
}

int TextBoxInfo::lineCount() const
{
    return m_line ? 1 : m_plain->document()->blockCount();
}

int TextBoxInfo::currentRow() const
{
    return m_line ? 1 : m_plain->textCursor().blockNumber() + 1;
}
