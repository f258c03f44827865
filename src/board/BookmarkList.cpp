#include "board/BookmarkList.h"

namespace
{

enum Field { Category, Board, ThreadName, ThreadNo, FieldCount };

} // namespace

BookmarkList::BookmarkList(const QString &workdir)
    : m_store(workdir, QStringLiteral("bookmark.list"), FieldCount)
{
}

void BookmarkList::InitInstance()
{
    m_store.load();
}

bool BookmarkList::Add(const QString &category, const QString &board, const QString &thread_name,
                       const QString &thread_no)
{
    if (thread_name.isEmpty() || Exist(category, board, thread_no))
        return false;
    return m_store.add({ category, board, thread_name, thread_no });
}

bool BookmarkList::Exist(const QString &category, const QString &board, const QString &thread_no) const
{
    return m_store.contains({ Category, Board, ThreadNo }, { category, board, thread_no });
}

bool BookmarkList::Remove(int idx)
{
    return m_store.remove(idx) && m_store.save();
}

bool BookmarkList::move(int Source, int dest)
{
    return m_store.move(Source, dest) && m_store.save();
}

int BookmarkList::Get_Num() const
{
    return m_store.count();
}

QString BookmarkList::Get_Category(int &idx) const
{
    return m_store.field(idx, Category);
}

QString BookmarkList::Get_Board(int &idx) const
{
    return m_store.field(idx, Board);
}

QString BookmarkList::Get_ThreadName(int &idx) const
{
    return m_store.field(idx, ThreadName);
}

QString BookmarkList::Get_ThreadNo(int &idx) const
{
    return m_store.field(idx, ThreadNo);
}

QString BookmarkList::Get_ItemText(int &idx) const
{
    if (m_store.clamp(idx) == 0)
        return QString();
    return m_store.field(idx, Board) + QStringLiteral("板のスレッド, ") + m_store.field(idx, ThreadName);
}

QStringList BookmarkList::Get_ItemTexts() const
{
    QStringList items { QString() };
    for (int i = 1; i <= Get_Num(); ++i) {
        int idx = i;
        items.append(Get_ItemText(idx));
    }
    return items;
}
