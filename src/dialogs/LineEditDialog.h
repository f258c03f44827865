#pragma once

#include "dialogs/ModalDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text. The caller names it (initialize), may fill the box, shows it
// modally and reads result(): the text with its leading and trailing spaces removed after OK
// (or Enter), the empty text after Escape or the close button.
class LineEditDialog final : public ModalDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineEditDialog)
public:
    explicit LineEditDialog(const DialogContext &ctx, QWidget *parent = nullptr);

    // Caption and comment; the next activation speaks them.
    void initialize(const QString &caption, const QString &comment);
    void setText(const QString &text);
    QString result() const { return m_result; }
    QLineEdit *textBox() const { return Text_Msg; }
    QPushButton *okButton() const { return Command_OK; }

    // Spaces (U+0020) only: a tab or other control character stays for the caller to refuse.
    static QString trimSpaces(const QString &text);

protected:
    void activated() override;
    void reject() override;

private:
    void ok();

    QLabel *Label_Comment;
    QLineEdit *Text_Msg;
    QPushButton *Command_OK;
    bool m_intro_said = false;
    QString m_result;
};
