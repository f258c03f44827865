/*
 * Asks for one line of text. initialize sets the caption and comment and rearms the spoken
 * introduction, and the next activation speaks them and clears the result. OK stores the box text
 * with its edge spaces trimmed before accepting, while reject clears the result, so a cancelled
 * dialog reads as empty. Setting m_endSoundOnClose makes the base class play the end sound when
 * the dialog closes.
 */
#include "dialogs/LineEditDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "speech/Speech.h"

LineEditDialog::LineEditDialog(const DialogContext &ctx, QWidget *parent)
    : ModalDialog(ctx, parent)
{
    setObjectName(QStringLiteral("LineEditDlg"));
    setWindowTitle(QStringLiteral("一行編集ダイアログ"));
    m_endSoundOnClose = true;

    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Label_Comment = new QLabel(QStringLiteral("コメント"), this);
    Text_Msg = new QLineEdit(this);
    Text_Msg->setObjectName(QStringLiteral("Text_Msg"));
    Text_Msg->setMinimumWidth(360);
    prepareBox(Text_Msg);
    Command_OK = new QPushButton(QStringLiteral("設定"), this);
    Command_OK->setObjectName(QStringLiteral("Command_OK"));
    Command_OK->setDefault(true);
    layout->addWidget(Label_Comment, 0, 0, 1, 2);
    layout->addWidget(Text_Msg, 1, 0);
    layout->addWidget(Command_OK, 1, 1);
    connect(Command_OK, &QPushButton::clicked, this, &LineEditDialog::ok);
}

void LineEditDialog::initialize(const QString &caption, const QString &comment)
{
    setWindowTitle(caption);
    Label_Comment->setText(comment);
    // Cleared so the next activation speaks the new caption and comment, also when the same dialog
    // object is reused.
    m_intro_said = false;
}

void LineEditDialog::setText(const QString &text)
{
    Text_Msg->setText(text);
}

QString LineEditDialog::trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The two indices close in from both ends: for "  ab " begin stops at 2 and end at 4, giving
    // "ab"; an all-space text makes them meet, giving the empty string.
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void LineEditDialog::activated()
{
    if (!m_intro_said) {
        speak(windowTitle() + QStringLiteral("、") + Label_Comment->text());
        m_intro_said = true;
        m_result.clear();
    }
    Text_Msg->setFocus();
    installHook();
    silenceScreenReader();
}

void LineEditDialog::ok()
{
    m_result = trimSpaces(Text_Msg->text());
    accept();
}

void LineEditDialog::reject()
{
    m_result.clear();
    ModalDialog::reject();
}
