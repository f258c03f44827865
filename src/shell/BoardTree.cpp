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

void BoardTree::highlight(int c, int b)
{
    if (c == m_treeCategory && b == m_treeBoard)
        return;
    const QBrush window = palette().brush(QPalette::Base);
    const QBrush yellow(Qt::yellow);
    if (c == 0) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = topLevelItem(i);
            node->setSelected(false);
            node->setBackground(0, window);
            node->setExpanded(false);
        }
    } else if (QTreeWidgetItem *category = topLevelItem(c - 1)) {
        if (b > 0) {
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
        } else {
            for (int i = 0; i < topLevelItemCount(); ++i) {
                QTreeWidgetItem *node = topLevelItem(i);
                node->setSelected(i + 1 == c);
                node->setBackground(0, i + 1 == c ? yellow : window);
                node->setExpanded(false);
            }
            scrollToItem(category);
        }
    }
    m_treeCategory = c;
    m_treeBoard = b;
}

QString BoardTree::key(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}
