#include "shell/MainForm.h"

#include "post/WriteDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/ConfigStore.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FindDialog.h"
#include "dialogs/LineEditDialog.h"
#include "menu/UserSettings.h"
#include "menu/VoiceMenu.h"
#include "shell/KeyHook.h"
#include "shell/MainLoop.h"
#include "shell/WindowPlacement.h"

namespace {
const QColor ActiveBorder(180, 180, 180);

int digits(int n)
{
    return QString::number(n).size();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLCDNumber *counter(int digitCount, QWidget *parent)
{
    auto *lcd = new QLCDNumber(digitCount, parent);
    lcd->setSegmentStyle(QLCDNumber::Flat);
    lcd->setMinimumWidth(18 * digitCount);
    return lcd;
}

// A counter is known by its caption and value ("選択 3"), not by a bare number.
void nameCounter(QLCDNumber *counter, const QString &caption)
{
    counter->setAccessibleName(caption + QLatin1Char(' ') + QString::number(counter->intValue()));
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
} // namespace

MainForm::MainForm(UserSettings &settings, ConfigStore &config, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_config(config)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(MainLoop::AppTitle);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_savedPalette = QApplication::palette();
    resize(805, 445);
}

MainForm::~MainForm() = default;

// The children are made on first use, after the greeting has been handed to speech: making
// them opens the font database, which the spoken start must not wait for.
void MainForm::ensureWidgets()
{
    if (m_itemList)
        return;
    auto *central = new QWidget(this);
    auto *outer = new QHBoxLayout(central);

    m_boardTree = new QTreeWidget(central);
    m_boardTree->setHeaderHidden(true);
    m_boardTree->setFixedWidth(150);
    outer->addWidget(m_boardTree);

    auto *right = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    m_currentCaption = caption(QStringLiteral("選択"), central);
    m_readCounter = counter(4, central);
    m_totalCaption = caption(QStringLiteral("ﾄｰﾀﾙ"), central);
    m_totalCounter = counter(4, central);
    m_volumeCounter = counter(2, central);
    m_speedCounter = counter(2, central);
    m_pitchCounter = counter(2, central);
    m_onlineIndicator = caption(QStringLiteral("Online"), central);
    m_speakingIndicator = caption(QStringLiteral("Speak"), central);
    m_downloadIndicator = caption(QStringLiteral("Download"), central);
    for (QLabel *l : {m_onlineIndicator, m_speakingIndicator, m_downloadIndicator})
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    bar->addWidget(m_currentCaption);
    bar->addWidget(m_readCounter);
    bar->addWidget(m_totalCaption);
    bar->addWidget(m_totalCounter);
    bar->addWidget(caption(QStringLiteral("音量："), central));
    bar->addWidget(m_volumeCounter);
    bar->addWidget(caption(QStringLiteral("速度："), central));
    bar->addWidget(m_speedCounter);
    bar->addWidget(caption(QStringLiteral("ﾋﾟｯﾁ："), central));
    bar->addWidget(m_pitchCounter);
    bar->addStretch();
    bar->addWidget(m_onlineIndicator);
    bar->addWidget(m_speakingIndicator);
    bar->addWidget(m_downloadIndicator);
    right->addLayout(bar);

    m_progressBar = new QLabel(central);
    m_progressBar->setFixedHeight(4);
    m_progressBar->setAutoFillBackground(true);
    QPalette pp = m_progressBar->palette();
    pp.setColor(QPalette::Window, QColor(128, 255, 255));
    m_progressBar->setPalette(pp);
    m_progressBar->setFixedWidth(0);
    m_progressBar->hide();
    right->addWidget(m_progressBar);

    auto *messageRow = new QHBoxLayout;
    m_face = new QLabel(MainLoop::FacePrefix.trimmed(), central);
    m_face->setAccessibleName(QStringLiteral("顔"));
    messageRow->addWidget(m_face);
    m_messageBox = new QPlainTextEdit(central);
    m_messageBox->setReadOnly(true);
    m_messageBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageRow->addWidget(m_messageBox);
    right->addLayout(messageRow);

    m_itemList = new QListWidget(central);
    // Names a screen reader or braille display gives the parts; the counters' follow their values.
    m_boardTree->setAccessibleName(QStringLiteral("板"));
    m_boardTree->setHeaderLabel(QStringLiteral("板")); // hidden, but a screen reader finds it
    m_messageBox->setAccessibleName(QStringLiteral("メッセージ"));
    m_itemList->setAccessibleName(QStringLiteral("項目"));
    right->addWidget(m_itemList, 1);
    outer->addLayout(right, 1);
    setCentralWidget(central);

    // Keys are never typed into the children: the window keeps the focus.
    for (QWidget *w : central->findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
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
    WindowPlacement(m_config, objectName()).restore(*this);
    switchColor();
}

void MainForm::updateList()
{
    ensureWidgets();
    if (!m_vmenu)
        return;
    const int n = m_vmenu->getItemNum();
    const int w = n < 10 ? 0 : digits(n) - 1;
    m_itemList->clear();
    for (int idx = 1;; ++idx) {
        const QString item = m_vmenu->getItem(idx);
        if (item.isEmpty())
            break;
        m_itemList->addItem(QString(w - digits(idx) + 2, QLatin1Char(' ')) + QString::number(idx)
                             + QStringLiteral(".　") + item);
    }
    const int index = m_vmenu->getIndex();
    if (index > 0 && m_itemList->count() >= index)
        m_itemList->setCurrentRow(index - 1);
    updateCounters(index, n, m_vmenu->isReadable());
}

void MainForm::updateTree()
{
    ensureWidgets();
    if (!m_vmenu)
        return;
    const int c = m_vmenu->getCategoryIdx();
    const int b = m_vmenu->getBoardIdx();
    if (c == m_treeCategory && b == m_treeBoard)
        return;
    const QBrush window = palette().brush(QPalette::Base);
    const QBrush yellow(Qt::yellow);
    if (c == 0) {
        for (int i = 0; i < m_boardTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = m_boardTree->topLevelItem(i);
            node->setSelected(false);
            node->setBackground(0, window);
            node->setExpanded(false);
        }
    } else if (QTreeWidgetItem *category = m_boardTree->topLevelItem(c - 1)) {
        if (b > 0) {
            if (QTreeWidgetItem *old = m_boardTree->topLevelItem(m_treeCategory - 1))
                old->setBackground(0, window);
            for (int j = 0; j < category->childCount(); ++j) {
                QTreeWidgetItem *board = category->child(j);
                board->setSelected(j + 1 == b);
                board->setBackground(0, j + 1 == b ? yellow : window);
            }
        } else {
            for (int i = 0; i < m_boardTree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *node = m_boardTree->topLevelItem(i);
                node->setSelected(i + 1 == c);
                node->setBackground(0, i + 1 == c ? yellow : window);
                node->setExpanded(false);
            }
        }
        m_boardTree->scrollToItem(category);
    }
    m_treeCategory = c;
    m_treeBoard = b;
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
    QPalette app = m_savedPalette;
    app.setColor(QPalette::HighlightedText, lowVision ? QColor(255, 255, 0) : QColor(0, 0, 0));
    app.setColor(QPalette::Highlight, lowVision ? QColor(0, 0, 255) : QColor(192, 240, 255));
    QApplication::setPalette(app);
    if (m_itemList)
        applyWidgetColors();
}

void MainForm::applyWidgetColors()
{
    const bool lowVision = m_settings.value(Setting::ColorScheme) == QLatin1String("1");
    for (QWidget *w : {static_cast<QWidget *>(m_messageBox), static_cast<QWidget *>(m_itemList)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, lowVision ? QColor(0, 0, 128) : QColor(Qt::white));
        p.setColor(QPalette::Text, lowVision ? QColor(Qt::white) : QColor(Qt::black));
        w->setPalette(p);
    }
}

void MainForm::applyFontSize()
{
    int size = m_settings.intValue(Setting::FontSize);
    if (size < 8 || size > 72)
        size = 11;
    QFont f = m_messageBox->font();
    f.setPointSize(size);
    m_messageBox->setFont(f);
    m_itemList->setFont(f);
    if (!m_expanded) {
        const int line = QFontMetrics(f).lineSpacing();
        m_messageBox->setFixedHeight(line + 2 * m_messageBox->frameWidth() + 8);
    }
}

void MainForm::switchFontSize()
{
    if (isMinimized() || !m_itemList)
        return;
    applyFontSize();
    if (!m_expanded && m_vmenu) {
        const int index = m_vmenu->getIndex();
        if (index > 0 && m_itemList->count() >= index)
            m_itemList->setCurrentRow(index - 1);
    }
}

void MainForm::setMaximized(bool maximized)
{
    setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void MainForm::setProgress(double fraction)
{
    ensureWidgets();
    // Called on every main-timer tick: change the widgets only when the bar changes.
    const int width = fraction <= 0 ? 0 : int(qMin(1.0, fraction) * m_messageBox->width());
    if (width == m_progressWidth)
        return;
    m_progressWidth = width;
    if (fraction <= 0) {
        setTextColor(m_downloadIndicator, ActiveBorder);
        m_progressBar->setFixedWidth(0);
        m_progressBar->hide();
        return;
    }
    setTextColor(m_downloadIndicator, Qt::green);
    m_progressBar->setFixedWidth(width);
    m_progressBar->show();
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
    return clipboard->text() == text;
}

bool MainForm::migemoLoaded() const
{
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
    m_readCounter->display(qint16(current));
    m_totalCounter->display(qint16(total));
    m_currentCaption->setText(reading ? QStringLiteral("読上") : QStringLiteral("選択"));
    m_totalCaption->setText(reading ? QStringLiteral("DL済") : QStringLiteral("ﾄｰﾀﾙ"));
    nameCounter(m_readCounter, reading ? QStringLiteral("読上") : QStringLiteral("選択"));
    nameCounter(m_totalCounter, reading ? QStringLiteral("DL済") : QStringLiteral("トータル"));
}

void MainForm::setLevels(int vol, int spd, int pitch)
{
    ensureWidgets();
    m_volumeCounter->display(vol);
    m_speedCounter->display(spd);
    m_pitchCounter->display(pitch);
    nameCounter(m_volumeCounter, QStringLiteral("音量"));
    nameCounter(m_speedCounter, QStringLiteral("速度"));
    nameCounter(m_pitchCounter, QStringLiteral("ピッチ"));
}

void MainForm::setOnlineIndicator(bool online)
{
    ensureWidgets();
    if (online) {
        setTextColor(m_onlineIndicator, Qt::yellow);
    } else {
        setTextColor(m_onlineIndicator, ActiveBorder);
        m_onlineIndicator->setText(QStringLiteral("Offline"));
    }
}

void MainForm::setSpeakingIndicator(bool speaking)
{
    ensureWidgets();
    setTextColor(m_speakingIndicator, speaking ? QColor(Qt::cyan) : ActiveBorder);
}

void MainForm::fillTree()
{
    ensureWidgets();
    m_boardTree->clear();
    if (!m_vmenu)
        return;
    const BoardList &blist = m_vmenu->blist();
    for (int i = 1; i <= blist.getCategoryNum(); ++i) {
        auto *category = new QTreeWidgetItem(m_boardTree, QStringList{blist.getCategory(i)});
        category->setData(0, Qt::UserRole, QStringLiteral("c%1").arg(i));
        const QStringList boards = blist.getBoardNames(i);
        for (int j = 1; j < boards.size(); ++j) {
            auto *board = new QTreeWidgetItem(category, QStringList{boards[j]});
            board->setData(0, Qt::UserRole, QStringLiteral("b%1_%2").arg(i).arg(j));
        }
    }
    m_treeCategory = 0;
    m_treeBoard = 0;
}

MainView::Foreground MainForm::foregroundState() const
{
    const QWidget *active = QApplication::activeWindow();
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
    const QPoint anchor(m_boardTree->geometry().right() + 2, height() / 2);
    QCursor::setPos(mapToGlobal(anchor));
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
    if (enable)
        m_hook->install();
    else
        m_hook->remove();
}

void MainForm::restoreSystemColors()
{
    QApplication::setPalette(m_savedPalette);
}

void MainForm::savePlacement()
{
    WindowPlacement(m_config, objectName()).save(*this);
}

void MainForm::terminate()
{
    if (m_terminate)
        m_terminate();
    else
        QCoreApplication::exit(0);
}

QStringList MainForm::listLines() const
{
    QStringList lines;
    for (int i = 0; m_itemList && i < m_itemList->count(); ++i)
        lines << m_itemList->item(i)->text();
    return lines;
}

void MainForm::showEvent(QShowEvent *event)
{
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
    if (event->type() == QEvent::ActivationChange && m_loop && !m_loop->dialogOpen())
        setHookEnabled(isActiveWindow());
    QMainWindow::changeEvent(event);
}

void MainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_loop)
        m_loop->onResize(windowState());
}
