#pragma once

#include <QTreeWidget>

class BoardList;

// The tree of categories and boards beside the list; the category or board the voice menu is
// in is selected and yellow. Category i has the key "c<i>", board j of it "b<i>_<j>".
class BoardTree final : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoardTree)
public:
    explicit BoardTree(QWidget *parent = nullptr);

    void fill(const BoardList &blist);
    // Highlights category c (b = 0) or board b of category c; c = 0 collapses everything.
    // Nothing is done when c and b are those of the last call.
    void highlight(int c, int b);

    static QString key(const QTreeWidgetItem *node);

private:
    QIcon m_categoryIcon;
    QIcon m_boardIcon;
    int m_treeCategory = 0;
    int m_treeBoard = 0;
};
