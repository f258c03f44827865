/*
 * Adapts a QLineEdit or a QPlainTextEdit to TextBoxPort: the constructor sets exactly one of the
 * two pointers, and each query branches on m_line being set, else uses the plain edit. Positions
 * are character offsets; in the plain edit each block is followed by one separator, which reads as
 * a newline. Line queries treat the one-line edit as a single row running from 0 to its text's
 * end.
 */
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
    // characterCount includes the document's closing paragraph separator, hence the minus one; an
    // empty document gives 0.
    return m_line ? m_line->text().size() : m_plain->document()->characterCount() - 1;
}

QString TextBoxInfo::mid(qsizetype pos, qsizetype n) const
{
    if (m_line)
        return m_line->text().mid(pos, n);
    // Read from the blocks' texts: a QTextCursor would lay out the whole line.
    const QTextDocument *doc = m_plain->document();
    const qsizetype len = length();
    pos = std::clamp<qsizetype>(pos, 0, len);
    // Example: len 10, pos 8, n 5 gives end 8 + min(5, 2) = 10; a negative n gives an empty range.
    const qsizetype end = pos + std::clamp<qsizetype>(n, 0, len - pos);
    QString out;
    // Up to two characters are read one at a time, each block or line separator becoming a
    // newline.
    if (end - pos <= 2) {
        for (qsizetype i = pos; i < end; ++i) {
            const QChar c = doc->characterAt(int(i));
            out += c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? QChar(u'\n') : c;
        }
        return out;
    }
    for (QTextBlock block = doc->findBlock(int(pos)); block.isValid() && block.position() < end;
         block = block.next()) {
        const qsizetype start = block.position();
        const QString text = block.text();
        // from and to are offsets inside this block's text; e.g. a block at 5 with text "abcd",
        // pos 7 and end 20 reads "cd" (from 2, to 4).
        const qsizetype from = std::max(pos, start) - start;
        const qsizetype to = std::min(end, start + text.size()) - start;
        if (to > from)
            out += QStringView(text).sliced(from, to - from);
        // The block's separator sits right after its text; it adds a newline only when it falls
        // inside [pos, end).
        const qsizetype separator = start + text.size();
        if (separator >= pos && separator < end)
            out += QLatin1Char('\n');
    }
    // Line separators inside a block's text come out as newlines too, as in the short path.
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return out;
}

qsizetype TextBoxInfo::selStart() const
{
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    // With nothing selected selectionStart is the caret position, so both kinds of box report the
    // caret alike.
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
    // block.length() counts the trailing separator, so the end is that separator's position, just
    // past the line's last character.
    return block.isValid() ? block.position() + block.length() - 1 : length();
}

int TextBoxInfo::lineCount() const
{
    return m_line ? 1 : m_plain->document()->blockCount();
}

int TextBoxInfo::currentRow() const
{
    // Rows count from 1.
    return m_line ? 1 : m_plain->textCursor().blockNumber() + 1;
}
