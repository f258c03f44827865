/*
 * Builds the write dialog's boxes and buttons, lays them out by hand and forwards every focus
 * change and button press to the WriteSession. The post button asks the session whether to start
 * Timer_Write. Each tick then runs one session step, and the step's answer keeps the timer
 * running, stops it or accepts the dialog. Placement is restored in the constructor and saved in
 * closing.
 */
#include "post/WriteDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "menu/UserSettings.h"
#include "shell/DisplayFont.h"
#include "shell/WindowPlacement.h"

namespace
{
constexpr int Margin = 8;
const QColor Background(0xC0, 0xC0, 0xFF); // &H00FFC0C0& (BGR)
}

WriteDialog::WriteDialog(WriteSession &session, const DialogContext &ctx, QWidget *parent)
    : ModalDialog(ctx, parent)
    , m_session(session)
{
    setWindowTitle(session.caption());
    setObjectName(QStringLiteral("WriteDlg"));
    Label_Title = new QLabel(QStringLiteral("ﾀｲﾄﾙ(&T)"), this);
    Text_Title = new QLineEdit(this);
    Label_Name = new QLabel(QStringLiteral("名前(&N)"), this);
    Text_Name = new QLineEdit(this);
    Label_Mail = new QLabel(QStringLiteral("ﾒｰﾙ(&M)"), this);
    Text_Mail = new QLineEdit(this);
    Label1 = new QLabel(QStringLiteral("本文(&E)"), this);
    Text_Edit = new QPlainTextEdit(this);
    Text_Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the body instead of typing a tab character, so the tab order set below can reach
    // the other controls from it.
    Text_Edit->setTabChangesFocus(true);
    m_check = new QPushButton(QStringLiteral("音声確認(&R)"), this);
    m_post = new QPushButton(session.postCaption(), this);
    m_check->setAutoDefault(false);
    m_post->setAutoDefault(false);
    Label_Title->setBuddy(Text_Title);
    Label_Name->setBuddy(Text_Name);
    Label_Mail->setBuddy(Text_Mail);
    Label1->setBuddy(Text_Edit);
    // The title row exists only for a new thread. layoutBoxes and showEvent test the same flag, so
    // the hidden box gets no geometry and no initial focus.
    const bool newThread = session.isNewThread();
    Label_Title->setVisible(newThread);
    Text_Title->setVisible(newThread);
    // The order runs title, name, mail, voice check, post, then body, so the body comes last
    // although it sits below the buttons.
    setTabOrder(Text_Title, Text_Name);
    setTabOrder(Text_Name, Text_Mail);
    setTabOrder(Text_Mail, m_check);
    setTabOrder(m_check, m_post);
    setTabOrder(m_post, Text_Edit);

    QPalette p = palette();
    p.setColor(QPalette::Window, Background);
    setPalette(p);
    setAutoFillBackground(true);
    // All four boxes share one proportional font, whose point size is derived from the font-size
    // setting.
    const int size = DisplayFont::pointSize(m_ctx.settings.value(Setting::FontSize));
    for (QWidget *box : { static_cast<QWidget *>(Text_Title), static_cast<QWidget *>(Text_Name),
             static_cast<QWidget *>(Text_Mail), static_cast<QWidget *>(Text_Edit) }) {
        box->setFont(DisplayFont::proportional(size, false));
        prepareBox(box);
    }

    Timer_Write = new QTimer(this);
    // The timer is created stopped. Only pressPost starts it, and timerWriteTick stops it.
    Timer_Write->setInterval(TimerMs);
    connect(Timer_Write, &QTimer::timeout, this, &WriteDialog::timerWriteTick);
    connect(m_check, &QPushButton::clicked, this, [this] { m_session.voiceCheck(texts()); });
    connect(m_post, &QPushButton::clicked, this, &WriteDialog::pressPost);
    // Focus changes anywhere in the application arrive here. onFocusChanged ignores any widget
    // that is not one of this dialog's boxes or buttons.
    connect(qApp, &QApplication::focusChanged, this, &WriteDialog::onFocusChanged);
    resize(480, 360);
    // A saved placement overrides the 480×360 default. layoutBoxes then runs once so the geometry
    // fits whichever size is in effect.
    WindowPlacement(m_ctx.config, objectName()).restore(*this);
    layoutBoxes();
    m_endSoundOnClose = true;
}

WriteDialog::~WriteDialog() = default;

void WriteDialog::layoutBoxes()
{
    // A minimized window's size is skipped, so the boxes keep their last layout.
    if (isMinimized())
        return;
    const int labelWidth = 72;
    const int left = Margin + labelWidth;
    const int right = width() - Margin;
    int y = Margin;
    // Each row places its box right of a 72-pixel label column (left edge 8 + 72 = 80) at the
    // box's natural height. The label is centred on that height, and y then moves down by the
    // height plus the 8-pixel margin.
    const auto row = [&](QLabel *label, QWidget *box) {
        const int h = box->sizeHint().height();
        box->setGeometry(left, y, qMax(1, right - left), h);
        label->setGeometry(Margin, y + (h - label->sizeHint().height()) / 2, labelWidth, label->sizeHint().height());
        y += h + Margin;
    };
    if (m_session.isNewThread())
        row(Label_Title, Text_Title);
    row(Label_Name, Text_Name);
    row(Label_Mail, Text_Mail);
    // Both buttons take the larger of the two size hints and are right-aligned on the body label's
    // row. At width 480 and button width w, post sits at 472 - w and check at 464 - 2w. The body
    // then fills the remaining height, at least 1 pixel.
    const QSize button = m_post->sizeHint().expandedTo(m_check->sizeHint());
    m_post->setGeometry(right - button.width(), y, button.width(), button.height());
    m_check->setGeometry(right - 2 * button.width() - Margin, y, button.width(), button.height());
    Label1->setGeometry(Margin, y + (button.height() - Label1->sizeHint().height()) / 2, labelWidth, Label1->sizeHint().height());
    y += button.height() + Margin;
    Text_Edit->setGeometry(Margin, y, qMax(1, width() - 2 * Margin), qMax(1, height() - y - Margin));
}

void WriteDialog::resizeEvent(QResizeEvent *event)
{
    ModalDialog::resizeEvent(event);
    layoutBoxes();
}

void WriteDialog::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    (m_session.isNewThread() ? static_cast<QWidget *>(Text_Title) : static_cast<QWidget *>(Text_Edit))->setFocus();
}

void WriteDialog::activated()
{
    installHook();
    silenceScreenReader();
}

void WriteDialog::closing()
{
    // Stopping the timer first keeps any tick from reaching the session while the dialog closes.
    Timer_Write->stop();
    WindowPlacement(m_ctx.config, objectName()).save(*this);
    ModalDialog::closing();
}

WriteSession::Texts WriteDialog::texts() const
{
    return { Text_Title->text(), Text_Name->text(), Text_Mail->text(), Text_Edit->toPlainText() };
}

void WriteDialog::onFocusChanged(QWidget *, QWidget *now)
{
    if (now == Text_Title)
        m_session.focus(WriteSession::Field::Title, Text_Title->text());
    else if (now == Text_Name)
        m_session.focus(WriteSession::Field::Name, Text_Name->text());
    else if (now == Text_Mail)
        m_session.focus(WriteSession::Field::Mail, Text_Mail->text());
    else if (now == Text_Edit)
        m_session.focus(WriteSession::Field::Body, QString());
    else if (now == m_post)
        m_session.focus(WriteSession::Field::PostButton, QString());
    else if (now == m_check)
        m_session.focus(WriteSession::Field::CheckButton, QString());
}

void WriteDialog::pressPost()
{
    // The session names the empty field. Title focuses the title box, and any other field focuses
    // the body.
    const auto moveFocus = [this](WriteSession::Field field) {
        (field == WriteSession::Field::Title ? static_cast<QWidget *>(Text_Title) : static_cast<QWidget *>(Text_Edit))
            ->setFocus();
    };
    // True means a notice or a post is pending. The timer's first tick carries it out.
    if (m_session.pressPost(texts(), moveFocus))
        Timer_Write->start();
}

void WriteDialog::timerWriteTick()
{
    // Continue keeps ticking, and Stop halts the timer with the dialog still open. Close halts it
    // and accepts the dialog, which the session returns only after a successful post.
    switch (m_session.tick(texts())) {
    case WriteSession::Tick::Continue:
        break;
    case WriteSession::Tick::Stop:
        Timer_Write->stop();
        break;
    case WriteSession::Tick::Close:
        Timer_Write->stop();
        accept();
        break;
    }
}

bool WriteDialog::timerActive() const
{
    return Timer_Write->isActive();
}
