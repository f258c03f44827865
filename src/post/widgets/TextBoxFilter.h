#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QProxyStyle;
class QWidget;
class ImeReading;
class SpeakTextBox;
class TextBoxInfo;

// Makes the focused text box speak: an event filter that hands each key and input-method event
// to the speaking logic before the box acts on it and never consumes one. Also gives the box a
// thick caret (a third of the font height wide) while attached. One box at a time.
class TextBoxFilter : public QObject
{
    Q_OBJECT
public:
    TextBoxFilter(SpeakTextBox &speak, ImeReading *ime, QObject *parent = nullptr);
    ~TextBoxFilter() override;

    // From the box's focus-in, after its label was spoken.
    void attach(QLineEdit *box);
    void attach(QPlainTextEdit *box);
    // From the box's focus-out; also when the box goes away.
    void detach();
    QWidget *attachedBox() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachInfo(std::unique_ptr<TextBoxInfo> info);

    SpeakTextBox &m_speak;
    ImeReading *m_ime;
    std::unique_ptr<TextBoxInfo> m_info;
    QPointer<QWidget> m_box;
    QProxyStyle *m_caretStyle = nullptr; // for a QLineEdit, owned by this
    int m_oldCursorWidth = 1;            // a QPlainTextEdit's own caret width
    bool m_switchPressSeen = false;      // the half-width/full-width key went down in this box
};
