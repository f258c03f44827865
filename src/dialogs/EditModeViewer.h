#pragma once

#include <QTimer>

#include "dialogs/ModalDialog.h"

class QPlainTextEdit;

// Shows the display text of the message being read in a read-only box, the caret on the part
// that was being spoken, to move through it by caret and copy from it. Its placement is kept
// in "FormLocation/EditModeViewer".
class EditModeViewer final : public ModalDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditModeViewer)
public:
    static const QString Caption;          // "編集モードビューア"
    static const QString DelayedHelpTitle; // "遅延ヘルプ"
    static constexpr int HelpDelayMs = 5000;
    static constexpr int Margin = 4; // the box's left margin, also kept below it

    explicit EditModeViewer(const DialogContext &ctx, QWidget *parent = nullptr);

    void setViewText(const QString &text);
    // The caret's place on activation: a 0-based character offset into the text.
    void initialize(int curPos);
    QPlainTextEdit *viewBox() const { return Text_View; }
    bool isHelpPending() const { return m_timerHelp.isActive(); }
    // The delayed help's tick (tests call it directly).
    void timerHelpTick();

protected:
    void onKeyEvent(int keyCode, bool keyDown, bool alt, bool &cancel) override;
    void activated() override;
    void deactivated() override;
    void closing() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The box fills the window within its margins.
    void fitBox(const QSize &inner);

    QPlainTextEdit *Text_View;
    QTimer m_timerHelp;
    int m_curPos = 0;
};
