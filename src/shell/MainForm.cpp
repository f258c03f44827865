/*
 * Builds the main window's children on first use and implements the view calls that MainLoop
 * makes. The board tree sits on the left; the counters, the face label, the one-line message box
 * and the item list sit on the right. Content comes in from VoiceMenu (items, index, tree) and
 * from settings (colour scheme, font size). Close, activation and resize events go back out to
 * MainLoop. Most methods that touch a widget call ensureWidgets first, while readers such as
 * listCount check for null instead. Dialogs run modally through the DialogContext, or through the
 * text prompt when one is set.
 */
#include "shell/MainForm.h"

#include "post/WriteDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "base/ConfigStore.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FindDialog.h"
#include "dialogs/LineEditDialog.h"
#include "menu/UserSettings.h"
#include "menu/VoiceMenu.h"
#include "shell/BoardTree.h"
#include "shell/CounterBar.h"
#include "shell/DisplayFont.h"
#include "shell/KeyHook.h"
#include "shell/MainLoop.h"
#include "shell/MouseInput.h"
#include "shell/WindowPlacement.h"

namespace {
// The tree's left edge, the margin everywhere in the window.
constexpr int Margin = 3;
// The central widget's window colour, seen around the children through the margins and spacing.
const QColor Backdrop(128, 128, 255);

// Counts characters of the decimal form: 7 gives 1 and 120 gives 3; a minus sign would count too.
int digits(int n)
{
    return int(QString::number(n).size());
}
} // namespace

MainForm::MainForm(UserSettings &settings, ConfigStore &config, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_config(config)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(MainLoop::AppTitle);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The saved selection colours come before any switchColor sets new ones, so
    // restoreSystemColors later restores the state kept here.
    m_selectionColors.save();
    resize(805, 445);
}

MainForm::~MainForm() = default;

// The children are made on first use, after the greeting has been handed to speech: making
// them opens the font database, which the spoken start must not wait for.
void MainForm::ensureWidgets()
{
    // m_itemList stands for all children: it is set after the tree, counter bar, face and message
    // box, so once it exists they do too.
    if (m_itemList)
        return;
    auto *central = new QWidget(this);
    central->setAutoFillBackground(true);
    QPalette back = central->palette();
    back.setColor(QPalette::Window, Backdrop);
    central->setPalette(back);
    central->setFont(DisplayFont::proportional(DisplayFont::DefaultPointSize, false));

    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(Margin, Margin, Margin, Margin);
    outer->setSpacing(Margin * 2);

    m_boardTree = new BoardTree(central);
    // The fixed width keeps the tree's right edge in one place, and anchorPoint puts the pointer
    // just right of it.
    m_boardTree->setFixedWidth(150);
    outer->addWidget(m_boardTree);

    auto *right = new QVBoxLayout;
    right->setSpacing(Margin);
    m_counterBar = new CounterBar(central);
    right->addWidget(m_counterBar);

    auto *messageRow = new QHBoxLayout;
    m_face = new QLabel(MainLoop::FacePrefix.trimmed(), central);
    m_face->setAccessibleName(QStringLiteral("顔"));
    m_face->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageRow->addWidget(m_face, 0, Qt::AlignTop);
    m_messageBox = new QPlainTextEdit(central);
    m_messageBox->setReadOnly(true);
    m_messageBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_messageBox->setAccessibleName(QStringLiteral("メッセージ"));
    messageRow->addWidget(m_messageBox);
    right->addLayout(messageRow);

    m_itemList = new QListWidget(central);
    m_itemList->setAccessibleName(QStringLiteral("項目"));
    // Every line is one line of the same font: the list lays out without measuring each item.
    m_itemList->setUniformItemSizes(true);
    // The list gets the remaining height; layOutMessageBox pins the message box to one line unless
    // it is expanded.
    right->addWidget(m_itemList, 1);
    outer->addLayout(right, 1);
    setCentralWidget(central);

    // Keys are never typed into the children: the window keeps the focus, and the message
    // box and list give it back at once should they get it.
    for (QWidget *w : central->findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);
    // These filters send any FocusIn on the two widgets to eventFilter, which moves the focus back
    // to the window.
    m_messageBox->installEventFilter(this);
    m_itemList->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    // Both calls need the children just made; switchColor skips the widget palettes until this
    // point.
    applyFontSize();
    applyWidgetColors();
}

void MainForm::attach(MainLoop *loop, VoiceMenu *vmenu, KeyHook *hook)
{
    m_loop = loop;
    m_vmenu = vmenu;
    m_hook = hook;
}

void MainForm::restorePlacement()
{
    // The placement is restored first; switchColor then stores the selection colours and paints
    // the widgets once they exist.
    WindowPlacement(m_config, objectName()).restore(*this);
    switchColor();
}

void MainForm::updateList()
{
    ensureWidgets();
    if (!m_vmenu)
        return;
    const int n = m_vmenu->getItemNum();
    // Pads the numbers so they line up on the right. With n = 9, w = 0 and each line starts " 1.".
    // With n = 120, w = 2: idx 5 gets 2 - 1 + 2 = 3 spaces and idx 120 gets 1.
    const int w = n < 10 ? 0 : digits(n) - 1;
    QStringList lines;
    lines.reserve(n);
    // The loop ends at the first empty item rather than at n, so an empty item cuts the list
    // short.
    for (int idx = 1;; ++idx) {
        const QString item = m_vmenu->getItem(idx);
        if (item.isEmpty())
            break;
        lines << QString(w - digits(idx) + 2, QLatin1Char(' ')) + QString::number(idx) + QStringLiteral(".　") + item;
    }
    // One batch: the list lays itself out once, not once per line.
    m_itemList->setUpdatesEnabled(false);
    m_itemList->clear();
    m_itemList->addItems(lines);
    m_itemList->setUpdatesEnabled(true);
    // clear() dropped the current row, so the selection is set again from the menu index.
    selectMenuRow();
    updateCounters(m_vmenu->getIndex(), n, m_vmenu->isReadable());
}

// The list's selection follows the menu index, when the list is long enough to hold it.
void MainForm::selectMenuRow()
{
    const int index = m_vmenu ? m_vmenu->getIndex() : 0;
    // The menu index is 1-based and the row is 0-based. Index 0, or an index past the list's end,
    // leaves the selection as it is.
    if (index > 0 && m_itemList->count() >= index)
        m_itemList->setCurrentRow(index - 1);
}

void MainForm::updateTree()
{
    ensureWidgets();
    if (m_vmenu)
        m_boardTree->highlight(m_vmenu->getCategoryIdx(), m_vmenu->getBoardIdx());
}

void MainForm::openDialog()
{
    if (m_loop)
        m_loop->openDialog();
}

void MainForm::closeDialog()
{
    if (m_loop)
        m_loop->closeDialog();
}

void MainForm::switchColor()
{
    const bool lowVision = m_settings.value(Setting::ColorScheme) == QLatin1String("1");
    m_selectionColors.set(QPalette::HighlightedText, lowVision ? QColor(255, 255, 0) : QColor(0, 0, 0));
    m_selectionColors.set(QPalette::Highlight, lowVision ? QColor(0, 0, 255) : QColor(192, 240, 255));
    // Before the children exist only the selection colours are stored; ensureWidgets applies the
    // widget palettes later.
    if (m_itemList)
        applyWidgetColors();
}

void MainForm::applyWidgetColors()
{
    const bool lowVision = m_settings.value(Setting::ColorScheme) == QLatin1String("1");
    for (QWidget *w : {static_cast<QWidget *>(m_messageBox), static_cast<QWidget *>(m_itemList)}) {
        // Only these two roles are the widget's own; the selection follows the application's.
        QPalette p;
        p.setColor(QPalette::Base, lowVision ? QColor(0, 0, 128) : QColor(Qt::white));
        p.setColor(QPalette::Text, lowVision ? QColor(Qt::white) : QColor(Qt::black));
        w->setPalette(p);
    }
}

void MainForm::applyFontSize()
{
    const QFont f = DisplayFont::fixed(DisplayFont::pointSize(m_settings.value(Setting::FontSize)));
    m_messageBox->setFont(f);
    m_itemList->setFont(f);
    m_face->setFont(f);
    // The one-line height depends on the new font's line spacing, so the box is laid out again.
    layOutMessageBox();
}

int MainForm::textHeight() const
{
    return m_messageBox ? QFontMetrics(m_messageBox->font()).lineSpacing() : 0;
}

void MainForm::layOutMessageBox()
{
    // While expanded, the list is hidden and the box's height limits are lifted, so it can grow
    // into the space the list leaves.
    if (m_expanded) {
        m_itemList->hide();
        m_messageBox->setMinimumHeight(0);
        m_messageBox->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // The document margin counts at the top and bottom, and so does the frame. With margin 4,
    // frame 1 and line spacing 16, the box is 16 + 8 + 2 = 26 pixels high.
    const int margins = int(2 * m_messageBox->document()->documentMargin()) + 2 * m_messageBox->frameWidth();
    m_messageBox->setFixedHeight(textHeight() + margins);
    m_itemList->show();
}

void MainForm::switchFontSize()
{
    // Nothing is done while minimized or before the children exist. A later resize reaches here
    // again through MainLoop::onResize.
    if (isMinimized() || !m_itemList)
        return;
    applyFontSize();
    // The list is hidden while expanded, so its selection is only restored when it shows.
    if (!m_expanded)
        selectMenuRow();
}

void MainForm::setMaximized(bool maximized)
{
    setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void MainForm::setProgress(double fraction)
{
    ensureWidgets();
    // Called on every main-timer tick: change the widgets only when the bar changes.
    const int width = fraction <= 0 ? 0 : qMax(1, int(qMin(1.0, fraction) * m_messageBox->width()));
    if (width == m_progressWidth)
        return;
    m_progressWidth = width;
    m_counterBar->setProgressWidth(width);
}

int MainForm::listCount() const
{
    return m_itemList ? m_itemList->count() : 0;
}

void MainForm::setListSelection(int row)
{
    ensureWidgets();
    m_itemList->setCurrentRow(row);
}

QString MainForm::lineEditDialog(const QString &caption, const QString &comment, const QString &preset)
{
    if (m_textPrompt)
        return LineEditDialog::trimSpaces(m_textPrompt(caption, comment, preset).value_or(QString()));
    if (!m_dialogs)
        return QString();
    LineEditDialog dialog(*m_dialogs, this);
    dialog.initialize(caption, comment);
    dialog.setText(preset);
    dialog.exec();
    return dialog.result();
}

QString MainForm::findDialog()
{
    if (m_textPrompt)
        return m_textPrompt(FindDialog::Caption, QStringLiteral("検索する文字列"), QString()).value_or(FindDialog::Cancelled);
    if (!m_dialogs)
        return FindDialog::Cancelled;
    FindDialog dialog(*m_dialogs, this);
    dialog.exec();
    return dialog.result();
}

void MainForm::writeDialog(WriteSession &session)
{
    if (!m_dialogs)
        return;
    WriteDialog dialog(session, *m_dialogs, this);
    dialog.exec();
}

void MainForm::editModeViewer(const QString &text, int curPos)
{
    if (!m_dialogs)
        return;
    EditModeViewer viewer(*m_dialogs, this);
    viewer.setViewText(text);
    viewer.initialize(curPos);
    viewer.exec();
}

bool MainForm::setClipboardText(const QString &text)
{
    // Where the platform offers no clipboard, or another owner keeps it, nothing is copied.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // Reading the text back tells whether the copy took hold.
    return clipboard->text() == text;
}

bool MainForm::migemoLoaded() const
{
    // m_migemo is set by MainLoop::start only when a test query gives the expected result.
    return m_loop && m_loop->m_migemo;
}

QString MainForm::migemoQuery(const QString &text)
{
    return m_loop ? m_loop->migemoQuery(text) : QString();
}

void MainForm::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void MainForm::updateCounters(int current, int total, bool reading)
{
    ensureWidgets();
    m_counterBar->setCounters(current, total, reading);
}

void MainForm::setLevels(int vol, int spd, int pitch)
{
    ensureWidgets();
    m_counterBar->setLevels(vol, spd, pitch);
}

void MainForm::setOnlineIndicator(bool online)
{
    ensureWidgets();
    m_counterBar->setOnline(online);
}

void MainForm::setSpeakingIndicator(bool speaking)
{
    ensureWidgets();
    m_counterBar->setSpeaking(speaking);
}

void MainForm::fillTree()
{
    ensureWidgets();
    if (m_vmenu)
        m_boardTree->fill(m_vmenu->blist());
    else
        m_boardTree->clear();
}

MainView::Foreground MainForm::foregroundState() const
{
    const QWidget *active = QApplication::activeWindow();
    // With no active window of this application the front is another program's; any other window
    // of ours counts as a dialog.
    if (!active)
        return Foreground::Other;
    return active == this ? Foreground::Main : Foreground::Dialog;
}

qint64 MainForm::foregroundPid() const
{
    // Only our own windows can be seen; another program's window counts as no process.
    return QApplication::activeWindow() ? QCoreApplication::applicationPid() : 0;
}

QString MainForm::foregroundCaption() const
{
    const QWidget *active = QApplication::activeWindow();
    return active ? active->windowTitle() : QString();
}

bool MainForm::isMinimized() const
{
    return QMainWindow::isMinimized();
}

void MainForm::minimize()
{
    showMinimized();
}

void MainForm::moveMouseToAnchor()
{
    ensureWidgets();
    if (MouseInput::canPlaceWindows(QGuiApplication::platformName()))
        QCursor::setPos(mapToGlobal(anchorPoint()));
}

void MainForm::bringToFront()
{
    raise();
    activateWindow();
}

void MainForm::setHookEnabled(bool enable)
{
    if (!m_hook)
        return;
    // Per KeyHook, installing replaces any hook installed before, and a removed hook keeps
    // watching without handling.
    if (enable)
        m_hook->install();
    else
        m_hook->remove();
}

void MainForm::restoreSystemColors()
{
    m_selectionColors.restore();
}

void MainForm::savePlacement()
{
    WindowPlacement(m_config, objectName()).save(*this);
}

void MainForm::terminate()
{
    // Tests or hosts can replace ending the event loop through setTerminate.
    if (m_terminate)
        m_terminate();
    else
        QCoreApplication::exit(0);
}

QStringList MainForm::listLines() const
{
    QStringList lines;
    // The null check sits in the loop condition, so the method returns an empty list before the
    // children exist.
    for (int i = 0; m_itemList && i < m_itemList->count(); ++i)
        lines << m_itemList->item(i)->text();
    return lines;
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event still goes on to the base class after the focus is moved.
    if (event->type() == QEvent::FocusIn && (watched == m_messageBox || watched == m_itemList))
        setFocus(Qt::OtherFocusReason);
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::showEvent(QShowEvent *event)
{
    // The children are made before the first show, so the first frame shown already has them.
    ensureWidgets();
    QMainWindow::showEvent(event);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // The close box leads to the exit menu; other sources (session end) close at once.
    if (event->spontaneous() && m_loop) {
        event->ignore();
        m_loop->closeRequested();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainForm::changeEvent(QEvent *event)
{
    // While a dialog is open, the hook is switched only by MainLoop's openDialog and closeDialog,
    // not by activation.
    if (event->type() == QEvent::ActivationChange && m_loop && !m_loop->dialogOpen())
        setHookEnabled(isActiveWindow());
    QMainWindow::changeEvent(event);
}

void MainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // MainLoop stores the maximized state unless minimized, then calls switchFontSize.
    if (m_loop)
        m_loop->onResize(windowState());
}

QPoint MainForm::anchorPoint() const
{
    // There are 1440 twips to an inch: at 96 dpi, 2 * 96 / 1440 = 0.13 rounds to 0 pixels, and
    // only from 360 dpi does it reach 1.
    const int twoTwips = qRound(2 * logicalDpiX() / 1440.0);
    // The tree's right edge in window coordinates: with the central widget at the window's left
    // edge, Margin 3 plus width 150 gives 153.
    const int treeRight = m_boardTree ? m_boardTree->mapTo(this, QPoint(m_boardTree->width(), 0)).x() : 0;
    return QPoint(treeRight + twoTwips, height() / 2);
}

bool MainForm::isNormalWindow() const
{
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void MainForm::moveAnchorTo(int x, int y)
{
    // Where the window system places windows itself (Wayland) the window stays.
    if (!MouseInput::canPlaceWindows(QGuiApplication::platformName()))
        return;
    ensureWidgets();
    // Absolute, from the frame's margins: the window system may report a move only later.
    const QPoint frameMargin = geometry().topLeft() - pos();
    QPoint target = QPoint(x, y) - anchorPoint() - frameMargin;
    // Near a screen's edge the window stops there rather than leave part of itself off screen.
    const QRect frame(target, frameGeometry().size());
    const QRect fitted = WindowPlacement::fitOnScreens(frame, WindowPlacement::availableScreens());
    // Only a fit that keeps the frame's size is taken; a fitted rectangle of another size leaves
    // the computed target.
    if (fitted.size() == frame.size())
        target = fitted.topLeft();
    // No move is issued when the frame is already there.
    if (target != pos())
        move(target);
}
