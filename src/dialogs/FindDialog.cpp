/*
 * Runs the find dialog: the first show speaks the caption and clears the key box, each activation
 * installs the hook and focuses the box, and the find button stores the key and starts a short
 * timer whose tick accepts the dialog. Escape or the close button goes through reject, which
 * stores the Cancelled sentinel instead. closing stops the timer, so no late tick accepts a dialog
 * that is already closing.
 */
#include "dialogs/FindDialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "base/Setting.h"
#include "menu/UserSettings.h"
#include "shell/DisplayFont.h"
#include "speech/Speech.h"

const QString FindDialog::Caption = QStringLiteral("検索ダイアログ");
const QString FindDialog::Cancelled = QStringLiteral("__escape_cancel__");

FindDialog::FindDialog(const DialogContext &ctx, QWidget *parent)
    : ModalDialog(ctx, parent)
{
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(Caption);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF)); // &H00FFC0C0& (BGR)
    setPalette(p);

    auto *layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Text_Key = new QLineEdit(this);
    Text_Key->setObjectName(QStringLiteral("Text_Key"));
    Text_Key->setMinimumWidth(320);
    Text_Key->setFont(DisplayFont::fixed(DisplayFont::pointSize(m_ctx.settings.value(Setting::FontSize))));
    prepareBox(Text_Key);
    Command_Find = new QPushButton(QStringLiteral("検索"), this);
    Command_Find->setObjectName(QStringLiteral("Command_Find"));
    Command_Find->setDefault(true);
    layout->addWidget(Text_Key);
    layout->addWidget(Command_Find, 0, Qt::AlignVCenter);

    m_timer1.setInterval(CloseDelayMs);
    connect(&m_timer1, &QTimer::timeout, this, &FindDialog::timer1Tick);
    connect(Command_Find, &QPushButton::clicked, this, &FindDialog::find);
}

void FindDialog::showEvent(QShowEvent *event)
{
    // Loading: shown anew for every search.
    if (!m_loaded) {
        m_loaded = true;
        speak(Caption);
        Text_Key->clear();
    }
    ModalDialog::showEvent(event);
}

void FindDialog::activated()
{
    installHook();
    Text_Key->setFocus();
    silenceScreenReader();
}

void FindDialog::find()
{
    m_result = Text_Key->text();
    // Disabling the button keeps a second click from restarting the wait; the result is already
    // taken, so edits made during the delay do not change it.
    Command_Find->setEnabled(false);
    m_timer1.start();
}

void FindDialog::timer1Tick()
{
    // Stopped first so the close runs once; accept then reaches ModalDialog::done, which runs
    // closing and removes the hook.
    m_timer1.stop();
    accept();
}

void FindDialog::reject()
{
    // Escape, or the window's close button.
    m_result = Cancelled;
    ModalDialog::reject();
}

void FindDialog::closing()
{
    m_timer1.stop();
    ModalDialog::closing();
}
