#pragma once

#include "post/TextBoxPort.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// A QLineEdit or QPlainTextEdit as the speaking logic reads it, with its font's measures.
// Reads the document piece by piece, so a key in a large text does not copy the text.
class TextBoxInfo : public TextBoxPort
{
public:
    explicit TextBoxInfo(QLineEdit *line);
    explicit TextBoxInfo(QPlainTextEdit *plain);

    QWidget *widget() const;
    int textHeight() const;
    int textWidth() const;
    // The most characters the box takes; 0 for no limit.
    int limitText() const;

    QString text() const override;
    qsizetype length() const override;
    QString mid(qsizetype pos, qsizetype n) const override;
    qsizetype selStart() const override;
    qsizetype selLength() const override;
    void setSelection(qsizetype start, qsizetype length) override;
    bool isMultiLine() const override;
    bool isLocked() const override;
    qsizetype lineStart(qsizetype pos) const override;
    qsizetype lineEnd(qsizetype pos) const override;
    int lineCount() const override;
    int currentRow() const override;

private:
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
};
