#pragma once

#include <QString>

// The text box as the speaking logic sees it. Positions and lengths are in UTF-16 units of the
// box's text, whose line breaks are single "\n".
class TextBoxPort
{
public:
    virtual ~TextBoxPort() = default;

    virtual QString text() const = 0;
    virtual qsizetype length() const = 0;
    // Up to n units from pos (clipped to the text).
    virtual QString mid(qsizetype pos, qsizetype n) const = 0;
    virtual qsizetype selStart() const = 0;
    virtual qsizetype selLength() const = 0;
    // Selects length units from start, the caret at the end.
    virtual void setSelection(qsizetype start, qsizetype length) = 0;
    virtual bool isMultiLine() const = 0;
    virtual bool isLocked() const = 0;
    // Where the line holding pos starts and where it ends (the index of its "\n" or the length).
    virtual qsizetype lineStart(qsizetype pos) const = 0;
    virtual qsizetype lineEnd(qsizetype pos) const = 0;
    virtual int lineCount() const = 0;
    // 1-based line of the caret.
    virtual int currentRow() const = 0;
};

// Where the speaking text box puts what it says.
class TextBoxVoice
{
public:
    virtual ~TextBoxVoice() = default;
    // A text with "|" pauses and "&&pitch;" tags.
    virtual void speak(const QString &text) = 0;
    virtual void stop() = 0;
};

// The system clipboard's text.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};
