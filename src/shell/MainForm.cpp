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
#include "shell/MouseInput.h"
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
    if (List_Select)
        return;
    auto *central = new QWidget(this);
    auto *outer = new QHBoxLayout(central);

    TreeView_Board = new QTreeWidget(central);
    TreeView_Board->setHeaderHidden(true);
    TreeView_Board->setFixedWidth(150);
    outer->addWidget(TreeView_Board);

    auto *right = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    Label_Sel = caption(QStringLiteral("選択"), central);
    DigitalD_Read = counter(4, central);
    Label_Total = caption(QStringLiteral("ﾄｰﾀﾙ"), central);
    DigitalD_Total = counter(4, central);
    DigitalD_Vol = counter(2, central);
    DigitalD_Speed = counter(2, central);
    DigitalD_Pitch = counter(2, central);
    Label_Online = caption(QStringLiteral("Online"), central);
    Label_Speak = caption(QStringLiteral("Speak"), central);
    Label_Load = caption(QStringLiteral("Download"), central);
    for (QLabel *l : {Label_Online, Label_Speak, Label_Load})
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    bar->addWidget(Label_Sel);
    bar->addWidget(DigitalD_Read);
    bar->addWidget(Label_Total);
    bar->addWidget(DigitalD_Total);
    bar->addWidget(caption(QStringLiteral("音量："), central));
    bar->addWidget(DigitalD_Vol);
    bar->addWidget(caption(QStringLiteral("速度："), central));
    bar->addWidget(DigitalD_Speed);
    bar->addWidget(caption(QStringLiteral("ﾋﾟｯﾁ："), central));
    bar->addWidget(DigitalD_Pitch);
    bar->addStretch();
    bar->addWidget(Label_Online);
    bar->addWidget(Label_Speak);
    bar->addWidget(Label_Load);
    right->addLayout(bar);

    Label_ProgBar = new QLabel(central);
    Label_ProgBar->setFixedHeight(4);
    Label_ProgBar->setAutoFillBackground(true);
    QPalette pp = Label_ProgBar->palette();
    pp.setColor(QPalette::Window, QColor(128, 255, 255));
    Label_ProgBar->setPalette(pp);
    Label_ProgBar->setFixedWidth(0);
    Label_ProgBar->hide();
    right->addWidget(Label_ProgBar);

    auto *messageRow = new QHBoxLayout;
    Label_Face = new QLabel(MainLoop::FacePrefix.trimmed(), central);
    Label_Face->setAccessibleName(QStringLiteral("顔"));
    messageRow->addWidget(Label_Face);
    Text_Msg = new QPlainTextEdit(central);
    Text_Msg->setReadOnly(true);
    Text_Msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageRow->addWidget(Text_Msg);
    right->addLayout(messageRow);

    List_Select = new QListWidget(central);
    // Names a screen reader or braille display gives the parts; the counters' follow their values.
    TreeView_Board->setAccessibleName(QStringLiteral("板"));
    TreeView_Board->setHeaderLabel(QStringLiteral("板")); // hidden, but a screen reader finds it
    Text_Msg->setAccessibleName(QStringLiteral("メッセージ"));
    List_Select->setAccessibleName(QStringLiteral("項目"));
    right->addWidget(List_Select, 1);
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
    List_Select->clear();
    for (int idx = 1;; ++idx) {
        const QString item = m_vmenu->getItem(idx);
        if (item.isEmpty())
            break;
        List_Select->addItem(QString(w - digits(idx) + 2, QLatin1Char(' ')) + QString::number(idx)
                             + QStringLiteral(".　") + item);
    }
    const int index = m_vmenu->getIndex();
    if (index > 0 && List_Select->count() >= index)
        List_Select->setCurrentRow(index - 1);
    updateCounters(index, n, m_vmenu->isReadable());
}

void MainForm::updateTree()
{
    ensureWidgets();
    if (!m_vmenu)
        return;
    const int c = m_vmenu->getCategoryIdx();
    const int b = m_vmenu->getBoardIdx();
    if (c == tree_category && b == tree_board)
        return;
    const QBrush window = palette().brush(QPalette::Base);
    const QBrush yellow(Qt::yellow);
    if (c == 0) {
        for (int i = 0; i < TreeView_Board->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = TreeView_Board->topLevelItem(i);
            node->setSelected(false);
            node->setBackground(0, window);
            node->setExpanded(false);
        }
    } else if (QTreeWidgetItem *category = TreeView_Board->topLevelItem(c - 1)) {
        if (b > 0) {
            if (QTreeWidgetItem *old = TreeView_Board->topLevelItem(tree_category - 1))
                old->setBackground(0, window);
            for (int j = 0; j < category->childCount(); ++j) {
                QTreeWidgetItem *board = category->child(j);
                board->setSelected(j + 1 == b);
                board->setBackground(0, j + 1 == b ? yellow : window);
            }
        } else {
            for (int i = 0; i < TreeView_Board->topLevelItemCount(); ++i) {
                QTreeWidgetItem *node = TreeView_Board->topLevelItem(i);
                node->setSelected(i + 1 == c);
                node->setBackground(0, i + 1 == c ? yellow : window);
                node->setExpanded(false);
            }
        }
        TreeView_Board->scrollToItem(category);
    }
    tree_category = c;
    tree_board = b;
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
    if (List_Select)
        applyWidgetColors();
}

void MainForm::applyWidgetColors()
{
    const bool lowVision = m_settings.value(Setting::ColorScheme) == QLatin1String("1");
    for (QWidget *w : {static_cast<QWidget *>(Text_Msg), static_cast<QWidget *>(List_Select)}) {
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
    QFont f = Text_Msg->font();
    f.setPointSize(size);
    Text_Msg->setFont(f);
    List_Select->setFont(f);
    if (!m_expanded) {
        const int line = QFontMetrics(f).lineSpacing();
        Text_Msg->setFixedHeight(line + 2 * Text_Msg->frameWidth() + 8);
    }
}

void MainForm::switchFontSize()
{
    if (isMinimized() || !List_Select)
        return;
    applyFontSize();
    if (!m_expanded && m_vmenu) {
        const int index = m_vmenu->getIndex();
        if (index > 0 && List_Select->count() >= index)
            List_Select->setCurrentRow(index - 1);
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
    const int width = fraction <= 0 ? 0 : int(qMin(1.0, fraction) * Text_Msg->width());
    if (width == m_progressWidth)
        return;
    m_progressWidth = width;
    if (fraction <= 0) {
        setTextColor(Label_Load, ActiveBorder);
        Label_ProgBar->setFixedWidth(0);
        Label_ProgBar->hide();
        return;
    }
    setTextColor(Label_Load, Qt::green);
    Label_ProgBar->setFixedWidth(width);
    Label_ProgBar->show();
}

int MainForm::listCount() const
{
    return List_Select ? List_Select->count() : 0;
}

void MainForm::setListSelection(int row)
{
    ensureWidgets();
    List_Select->setCurrentRow(row);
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
    DigitalD_Read->display(qint16(current));
    DigitalD_Total->display(qint16(total));
    Label_Sel->setText(reading ? QStringLiteral("読上") : QStringLiteral("選択"));
    Label_Total->setText(reading ? QStringLiteral("DL済") : QStringLiteral("ﾄｰﾀﾙ"));
    nameCounter(DigitalD_Read, reading ? QStringLiteral("読上") : QStringLiteral("選択"));
    nameCounter(DigitalD_Total, reading ? QStringLiteral("DL済") : QStringLiteral("トータル"));
}

void MainForm::setLevels(int vol, int spd, int pitch)
{
    ensureWidgets();
    DigitalD_Vol->display(vol);
    DigitalD_Speed->display(spd);
    DigitalD_Pitch->display(pitch);
    nameCounter(DigitalD_Vol, QStringLiteral("音量"));
    nameCounter(DigitalD_Speed, QStringLiteral("速度"));
    nameCounter(DigitalD_Pitch, QStringLiteral("ピッチ"));
}

void MainForm::setOnlineIndicator(bool online)
{
    ensureWidgets();
    if (online) {
        setTextColor(Label_Online, Qt::yellow);
    } else {
        setTextColor(Label_Online, ActiveBorder);
        Label_Online->setText(QStringLiteral("Offline"));
    }
}

void MainForm::setSpeakingIndicator(bool speaking)
{
    ensureWidgets();
    setTextColor(Label_Speak, speaking ? QColor(Qt::cyan) : ActiveBorder);
}

void MainForm::fillTree()
{
    ensureWidgets();
    TreeView_Board->clear();
    if (!m_vmenu)
        return;
    const BoardList &blist = m_vmenu->blist();
    for (int i = 1; i <= blist.getCategoryNum(); ++i) {
        auto *category = new QTreeWidgetItem(TreeView_Board, QStringList{blist.getCategory(i)});
        category->setData(0, Qt::UserRole, QStringLiteral("c%1").arg(i));
        const QStringList boards = blist.getBoardNames(i);
        for (int j = 1; j < boards.size(); ++j) {
            auto *board = new QTreeWidgetItem(category, QStringList{boards[j]});
            board->setData(0, Qt::UserRole, QStringLiteral("b%1_%2").arg(i).arg(j));
        }
    }
    tree_category = 0;
    tree_board = 0;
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
    for (int i = 0; List_Select && i < List_Select->count(); ++i)
        lines << List_Select->item(i)->text();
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

QPoint MainForm::anchorPoint() const
{
    const int twoTwips = qRound(2 * logicalDpiX() / 1440.0);
    const int treeRight = TreeView_Board ? TreeView_Board->mapTo(this, QPoint(TreeView_Board->width(), 0)).x() : 0;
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
    const QPoint target = QPoint(x, y) - anchorPoint() - frameMargin;
    if (target != pos())
        move(target);
}
