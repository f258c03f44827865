#pragma once

#include "board/BookmarkStore.h"

#include <QString>
#include <QStringList>

// The user's board bookmarks, in the user's order, mirrored in "bookmark_ita.list"
// (category,board). Positions count from 1.
class BookmarkItaList {
public:
    explicit BookmarkItaList(const QString &workdir);

    // Loads "bookmark_ita.list", creating it empty when missing.
    void initialize();
    // Nothing, and false, when a value is empty, the board is already bookmarked, or the
    // bookmark could not be written.
    bool add(const QString &category, const QString &board);
    bool exist(const QString &category, const QString &board) const;
    // Both false when idx names no bookmark (nothing changes) or the file could not be
    // rewritten (memory keeps the change; the next rewrite brings the file up to it).
    bool remove(int idx);
    bool move(int Source, int dest);
    int getNum() const;

    // An idx above the count is lowered to the count and written back.
    QString getCategory(int &idx) const;
    QString getBoard(int &idx) const;
    // The board name.
    QString getItemText(int &idx) const;
    // Element 0 is empty, then one item text per bookmark.
    QStringList getItemTexts() const;

private:
    BookmarkStore m_store;
};
