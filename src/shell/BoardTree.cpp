#include "shell/BoardTree.h"

#include <QPainter>
#include <QPixmap>

#include "board/BoardList.h"

namespace {
constexpr int IconSize = 16;

// A closed folder: a category holds boards.
QIcon folderIcon()
{
    QPixmap pm(IconSize, IconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 2, 6, 3);
    p.drawRect(1, 4, 13, 9);
    return QIcon(pm);
}

// A sheet with lines: a board holds threads of text.
QIcon sheetIcon()
{
    QPixmap pm(IconSize, IconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 120));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 13);
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(5, y, 11, y);
    return QIcon(pm);
}
} // namespace

BoardTree::BoardTree(QWidget *parent)
    : QTreeWidget(parent), m_categoryIcon(folderIcon()), m_boardIcon(sheetIcon())
{
    setHeaderHidden(true);
    setHeaderLabel(QStringLiteral("板")); // hidden, but a screen reader finds it
    setAccessibleName(QStringLiteral("板"));
    setIconSize(QSize(IconSize, IconSize));
    setUniformRowHeights(true);
}

void BoardTree::fill(const BoardList &blist)
{
    clear();
    QList<QTreeWidgetItem *> categories;
    for (int i = 1; i <= blist.getCategoryNum(); ++i) {
        auto *category = new QTreeWidgetItem(QStringList{blist.getCategory(i)});
        category->setData(0, Qt::UserRole, QStringLiteral("c%1").arg(i));
        category->setIcon(0, m_categoryIcon);
        const QStringList boards = blist.getBoardNames(i);
        for (int j = 1; j < boards.size(); ++j) {
            auto *board = new QTreeWidgetItem(category, QStringList{boards[j]});
            board->setData(0, Qt::UserRole, QStringLiteral("b%1_%2").arg(i).arg(j));
            board->setIcon(0, m_boardIcon);
        }
        categories.append(category);
    }
    addTopLevelItems(categories);
    m_treeCategory = 0;
    m_treeBoard = 0;
}

// Only one category can be yellow (the last one highlighted alone: choosing a board puts it
// back to the window colour), so a step through 10,000 categories touches two nodes, not all.
void BoardTree::highlight(int c, int b)
{
    if (c == m_treeCategory && b == m_treeBoard)
        return;
    const QBrush window = palette().brush(QPalette::Base);
    const QBrush yellow(Qt::yellow);
    QTreeWidgetItem *category = c > 0 ? topLevelItem(c - 1) : nullptr;
    if (c == 0 || (category && b == 0)) {
        clearSelection();
        if (QTreeWidgetItem *old = topLevelItem(m_treeCategory - 1))
            old->setBackground(0, window);
        collapseAll();
        if (category) {
            category->setSelected(true);
            category->setBackground(0, yellow);
            scrollToItem(category);
        }
    } else if (category) {
        if (QTreeWidgetItem *old = topLevelItem(m_treeCategory - 1))
            old->setBackground(0, window);
        // As a selected node of a tree view is shown, the category opens.
        category->setExpanded(true);
        for (int j = 0; j < category->childCount(); ++j) {
            QTreeWidgetItem *board = category->child(j);
            board->setSelected(j + 1 == b);
            board->setBackground(0, j + 1 == b ? yellow : window);
        }
        QTreeWidgetItem *board = category->child(b - 1);
        scrollToItem(board ? board : category);
    }
    m_treeCategory = c;
    m_treeBoard = b;
}

QString BoardTree::key(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}
