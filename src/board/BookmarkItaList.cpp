#include "board/BookmarkItaList.h"

namespace
{

enum Field { Category, Board, FieldCount };

} // namespace

BookmarkItaList::BookmarkItaList(const QString &workdir)
    : m_store(workdir, QStringLiteral("bookmark_ita.list"), FieldCount)
{
}

void BookmarkItaList::InitInstance()
{
    m_store.load();
}

bool BookmarkItaList::Add(const QString &category, const QString &board)
{
    if (Exist(category, board))
        return false;
    return m_store.add({ category, board });
}

bool BookmarkItaList::Exist(const QString &category, const QString &board) const
{
    return m_store.contains({ Category, Board }, { category, board });
}

bool BookmarkItaList::Remove(int idx)
{
    return m_store.remove(idx) && m_store.save();
}

bool BookmarkItaList::move(int Source, int dest)
{
    return m_store.move(Source, dest) && m_store.save();
}

int BookmarkItaList::Get_Num() const
{
    return m_store.count();
}

QString BookmarkItaList::Get_Category(int &idx) const
{
    return m_store.field(idx, Category);
}

QString BookmarkItaList::Get_Board(int &idx) const
{
    return m_store.field(idx, Board);
}

QString BookmarkItaList::Get_ItemText(int &idx) const
{
    return m_store.field(idx, Board);
}

QStringList BookmarkItaList::Get_ItemTexts() const
{
    QStringList items { QString() };
    for (int i = 1; i <= Get_Num(); ++i) {
        int idx = i;
        items.append(Get_ItemText(idx));
    }
    return items;
}
