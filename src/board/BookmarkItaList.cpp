/*
 * Keeps board bookmarks as two-field records in a BookmarkStore. Each change is made in memory
 * first and written to the file only when it succeeds.
 */
#include "board/BookmarkItaList.h"

namespace
{

// The field order is the column order in the file; FieldCount sets the size of each record.
enum Field { Category, Board, FieldCount };

} // namespace

BookmarkItaList::BookmarkItaList(const QString &workdir)
    : m_store(workdir, QStringLiteral("bookmark_ita.list"), FieldCount)
{
}

void BookmarkItaList::initialize()
{
    m_store.load();
}

bool BookmarkItaList::add(const QString &category, const QString &board)
{
    // The duplicate check runs before the store appends, so the file never gets a second line for
    // the same bookmark.
    if (exist(category, board))
        return false;
    return m_store.add({ category, board });
}

bool BookmarkItaList::exist(const QString &category, const QString &board) const
{
    return m_store.contains({ Category, Board }, { category, board });
}

bool BookmarkItaList::remove(int idx)
{
    return m_store.remove(idx) && m_store.save();
}

bool BookmarkItaList::move(int Source, int dest)
{
    return m_store.move(Source, dest) && m_store.save();
}

int BookmarkItaList::getNum() const
{
    return m_store.count();
}

QString BookmarkItaList::getCategory(int &idx) const
{
    return m_store.field(idx, Category);
}

QString BookmarkItaList::getBoard(int &idx) const
{
    return m_store.field(idx, Board);
}

QString BookmarkItaList::getItemText(int &idx) const
{
    return m_store.field(idx, Board);
}

QStringList BookmarkItaList::getItemTexts() const
{
    // The empty element 0 lets list positions match the 1-based bookmark positions.
    QStringList items { QString() };
    for (int i = 1; i <= getNum(); ++i) {
        int idx = i;
        items.append(getItemText(idx));
    }
    return items;
}
