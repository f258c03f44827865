#pragma once

#include "base/WorkFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

// An ordered list of records with a fixed number of fields, mirrored in a file of the working
// folder, one line per record with the fields joined by ",". Shared by the thread and board
// bookmark lists. Positions count from 1.
class BookmarkStore {
public:
    BookmarkStore(const QString &workdir, const QString &file_name, int field_count);

    // Loads the file, creating it empty when missing; lines without exactly field_count fields
    // are dropped.
    void load();
    // Appends the record's line to the file and the record in memory; false, with nothing
    // added, when the line could not be written (so that trying again tries the write again),
    // or when the record has the wrong size, an empty field, or a line end in a field.
    bool add(const QStringList &record);
    // Whether a record has these values at these field positions (exact comparison).
    bool contains(const QList<int> &fields, const QStringList &values) const;
    // Both false, changing nothing, for a position outside 1 … count.
    bool remove(int idx);
    bool move(int source, int dest);
    // Rewrites the whole file from memory.
    bool save() const;

    int count() const { return int(m_records.size()); }
    // Field of record idx; an idx above the count is lowered to it and written back.
    QString field(int &idx, int field) const;
    // The record's position lowered as field() does; 0 when there is no such record.
    int clamp(int &idx) const;

    QString path() const { return m_path; }

private:
    WorkFolder m_work;
    QString m_path;
    int m_field_count;
    QList<QStringList> m_records;
};
