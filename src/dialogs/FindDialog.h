#pragma once

#include <QTimer>

#include "dialogs/ModalDialog.h"

class QLineEdit;
class QPushButton;

// The find dialog: one box for the search key and a find button. Its result is the key as
// typed (possibly empty), or Cancelled when it was closed with Escape or its close button.
class FindDialog final : public ModalDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindDialog)
public:
    static const QString Caption;   // "検索ダイアログ"
    static const QString Cancelled; // "__escape_cancel__"
    static constexpr int CloseDelayMs = 100;

    explicit FindDialog(const DialogContext &ctx, QWidget *parent = nullptr);

    QString result() const { return m_result; }
    QLineEdit *keyBox() const { return Text_Key; }
    QPushButton *findButton() const { return Command_Find; }
    bool isClosing() const { return m_timer1.isActive(); }
    // The close delay's tick (tests call it directly).
    void timer1Tick();

protected:
    void activated() override;
    void closing() override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void find();

    QLineEdit *Text_Key;
    QPushButton *Command_Find;
    QTimer m_timer1;
    QString m_result = Cancelled;
    bool m_loaded = false;
};
