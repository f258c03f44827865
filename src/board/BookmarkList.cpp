/*
 * Keeps thread bookmarks as four-field records in a BookmarkStore. Identity is category, board and
 * thread key, and the thread name is only shown. Removing or moving a bookmark rewrites the whole
 * file, and only after the in-memory change succeeds.
 */
#include "board/BookmarkList.h"

namespace
{

enum Field { Category, Board, ThreadName, ThreadNo, FieldCount };

} // namespace

BookmarkList::BookmarkList(const QString &workdir)
    : m_store(workdir, QStringLiteral("bookmark.list"), FieldCount)
{
}

void BookmarkList::initialize()
{
    m_store.load();
}

bool BookmarkList::add(const QString &category, const QString &board, const QString &thread_name,
                       const QString &thread_no)
{
    // An existing bookmark is matched without its name, so the same thread under a new title is
    // still rejected.
    if (thread_name.isEmpty() || exist(category, board, thread_no))
        return false;
    return m_store.add({ category, board, thread_name, thread_no });
}

bool BookmarkList::exist(const QString &category, const QString &board, const QString &thread_no) const
{
    return m_store.contains({ Category, Board, ThreadNo }, { category, board, thread_no });
}

bool BookmarkList::remove(int idx)
{
    return m_store.remove(idx) && m_store.save();
}

bool BookmarkList::move(int Source, int dest)
{
    return m_store.move(Source, dest) && m_store.save();
}

int BookmarkList::getNum() const
{
    return m_store.count();
}

QString BookmarkList::getCategory(int &idx) const
{
    return m_store.field(idx, Category);
}

QString BookmarkList::getBoard(int &idx) const
{
    return m_store.field(idx, Board);
}

QString BookmarkList::getThreadName(int &idx) const
{
    return m_store.field(idx, ThreadName);
}

QString BookmarkList::getThreadNo(int &idx) const
{
    return m_store.field(idx, ThreadNo);
}

QString BookmarkList::getItemText(int &idx) const
{
    // Lowers idx first. Position 0 means there is no bookmark, which returns an empty text instead
    // of a bare "板のスレッド, ".
    if (m_store.clamp(idx) == 0)
        return QString();
    return m_store.field(idx, Board) + QStringLiteral("板のスレッド, ") + m_store.field(idx, ThreadName);
}

QStringList BookmarkList::getItemTexts() const
{
    QStringList items { QString() };
    for (int i = 1; i <= getNum(); ++i) {
        int idx = i;
        items.append(getItemText(idx));
    }
    return items;
}
