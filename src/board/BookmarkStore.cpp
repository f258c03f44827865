/*
 * Holds fixed-size comma-joined records in memory and in their file. Adding appends one line.
 * Removing and moving change memory only, so the callers follow them with save(), which rewrites
 * every line. Positions passed in are 1-based and are lowered to 0-based list indexes.
 */
#include "board/BookmarkStore.h"

#include "base/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

QString joinRecord(const QStringList &record)
{
    return record.join(QLatin1Char(','));
}

// Whether the file has text after its last line end (a last line written by hand without one).
bool endsInsideALine(const QString &path)
{
    QFile file(path);
    // An empty or unreadable file counts as properly ended.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0 || !file.seek(file.size() - 1))
        return false;
    char last = 0;
    return file.getChar(&last) && last != '\n' && last != '\r';
}

} // namespace

BookmarkStore::BookmarkStore(const QString &workdir, const QString &file_name, int field_count)
    : m_work(workdir)
    , m_path(QDir(workdir).filePath(file_name))
    , m_field_count(field_count)
{
}

void BookmarkStore::load()
{
    m_records.clear();
    if (!QFileInfo::exists(m_path)) {
        m_work.appendLines(m_path, {});
        return;
    }
    QStringList lines;
    LineFile::readLines(m_path, lines);
    for (const QString &line : std::as_const(lines)) {
        // With four fields, "a,b,c,d" is kept and "a,b,c" is dropped.
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() == m_field_count)
            m_records.append(fields);
    }
}

bool BookmarkStore::add(const QStringList &record)
{
    if (record.size() != m_field_count)
        return false;
    for (const QString &value : record) {
        // These checks come before any write, so a rejected record leaves the file untouched.
        if (value.isEmpty() || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            return false;
    }
    // An unended last line would otherwise run into the new one and both would be lost.
    QStringList lines { joinRecord(record) };
    // The leading empty line first ends the unfinished last line.
    if (endsInsideALine(m_path))
        lines.prepend(QString());
    if (!m_work.appendLines(m_path, lines))
        return false;
    // Memory gains the record only after the file write succeeds.
    m_records.append(record);
    return true;
}

bool BookmarkStore::contains(const QList<int> &fields, const QStringList &values) const
{
    for (const QStringList &record : m_records) {
        bool same = true;
        for (qsizetype i = 0; i < fields.size() && same; ++i)
            same = record.at(fields.at(i)) == values.at(i);
        if (same)
            return true;
    }
    return false;
}

bool BookmarkStore::remove(int idx)
{
    if (idx < 1 || idx > count())
        return false;
    m_records.removeAt(idx - 1);
    return true;
}

bool BookmarkStore::move(int source, int dest)
{
    if (source < 1 || source > count() || dest < 1 || dest > count())
        return false;
    // Example: records A,B,C with move(1,3) become B,C,A.
    m_records.move(source - 1, dest - 1);
    return true;
}

bool BookmarkStore::save() const
{
    QStringList lines;
    lines.reserve(m_records.size());
    for (const QStringList &record : m_records)
        lines.append(joinRecord(record));
    return m_work.writeLines(m_path, lines);
}

int BookmarkStore::clamp(int &idx) const
{
    // Example with three records: idx 5 becomes 3 and 3 is returned; idx 0 or below is left as it
    // is and 0 is returned; with no records, idx 2 becomes 0.
    if (idx > count())
        idx = count();
    return idx >= 1 ? idx : 0;
}

QString BookmarkStore::field(int &idx, int field) const
{
    const int pos = clamp(idx);
    if (pos == 0 || field < 0 || field >= m_field_count)
        return QString();
    return m_records.at(pos - 1).at(field);
}
