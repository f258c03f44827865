#pragma once

#include "base/LineFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The working folder as a place to write: nothing outside it is ever created, written or
// deleted. A file is written only when the folder holding it resolves, links followed, into the
// working folder; the working folder itself may be a link. A link at the file's name is replaced,
// never written through: rewrites rename over it, and an append rewrites the file whole. Reads
// need none of this.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &path);

    QString path() const { return m_path; }
    // Whether the folder that holds file is the working folder or one below it.
    bool holds(const QString &file) const;
    // Makes folder and its missing parents below the working folder; false when a part of it
    // leads outside, is no folder, or cannot be made.
    bool makeFolder(const QString &folder) const;

    bool writeBytes(const QString &file, const QByteArray &bytes, LineFile::Sync sync = LineFile::Sync::Durable) const;
    bool writeLines(const QString &file, const QStringList &lines, LineFile::Sync sync = LineFile::Sync::Durable) const;
    bool appendLines(const QString &file, const QStringList &lines) const;
    bool appendBytes(const QString &file, const QByteArray &bytes) const;
    // Deletes the file (a link itself, not what it leads to).
    bool removeFile(const QString &file) const;

    // Whether a new file can be made in the working folder (made and deleted again).
    bool canWrite() const;

private:
    // The working folder with every link resolved; empty while it does not exist.
    QString root() const;

    QString m_path;
    mutable QString m_root;
};
