#pragma once

#include "dialogs/ModalDialog.h"
#include "post/WriteSession.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The write dialog: title (new threads only), name, mail and body boxes, the voice-check and
// post buttons. What it says and sends is decided by the session; the boxes are plain Qt boxes
// reachable through the accessors. Each box speaks while it has the focus; Escape, F1, the
// keyboard hook and the closing sound are the modal dialogs' own.
class WriteDialog final : public ModalDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WriteDialog)
public:
    static constexpr int TimerMs = 300;

    WriteDialog(WriteSession &session, const DialogContext &ctx, QWidget *parent = nullptr);
    ~WriteDialog() override;

    QLineEdit *titleBox() const { return Text_Title; }
    QLineEdit *nameBox() const { return Text_Name; }
    QLineEdit *mailBox() const { return Text_Mail; }
    QPlainTextEdit *bodyBox() const { return Text_Edit; }
    QPushButton *checkButton() const { return m_check; }
    QPushButton *postButton() const { return m_post; }
    // The timer step, as Timer_Write's 300 ms tick runs it (tests call it directly).
    void timerWriteTick();
    bool timerActive() const;

protected:
    void activated() override;
    void closing() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WriteSession::Texts texts() const;
    void onFocusChanged(QWidget *old, QWidget *now);
    void pressPost();
    void layoutBoxes();

    WriteSession &m_session;
    QLabel *Label_Title = nullptr;
    QLineEdit *Text_Title = nullptr;
    QLabel *Label_Name = nullptr;
    QLineEdit *Text_Name = nullptr;
    QLabel *Label_Mail = nullptr;
    QLineEdit *Text_Mail = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *Text_Edit = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_post = nullptr;
    QTimer *Timer_Write = nullptr;
};
