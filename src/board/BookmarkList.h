#pragma once

#include "board/BookmarkStore.h"

#include <QString>
#include <QStringList>

// The user's thread bookmarks, in the user's order, mirrored in "bookmark.list"
// (category,board,thread name,thread key). Positions count from 1.
class BookmarkList {
public:
    explicit BookmarkList(const QString &workdir);

    // Loads "bookmark.list", creating it empty when missing.
    void InitInstance();
    // Nothing, and false, when a value is empty, the thread (category, board, key) is already
    // bookmarked, or the bookmark could not be written.
    bool Add(const QString &category, const QString &board, const QString &thread_name,
             const QString &thread_no);
    bool Exist(const QString &category, const QString &board, const QString &thread_no) const;
    // Both false when idx names no bookmark (nothing changes) or the file could not be
    // rewritten (memory keeps the change; the next rewrite brings the file up to it).
    bool Remove(int idx);
    bool move(int Source, int dest);
    int Get_Num() const;

    // An idx above the count is lowered to the count and written back.
    QString Get_Category(int &idx) const;
    QString Get_Board(int &idx) const;
    QString Get_ThreadName(int &idx) const;
    QString Get_ThreadNo(int &idx) const;
    // board + "板のスレッド, " + thread name.
    QString Get_ItemText(int &idx) const;
    // Element 0 is empty, then one item text per bookmark.
    QStringList Get_ItemTexts() const;

private:
    BookmarkStore m_store;
};
