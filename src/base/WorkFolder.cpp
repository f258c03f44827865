/*
 * Confines every write, append, folder creation and deletion to the working folder. Each entry
 * point resolves the target's folder with links followed and compares it, as text, with the
 * canonical root cached by root() before handing the work to LineFile or a system call. makeFolder
 * repeats the check after each part it makes, so a link met partway cannot lead later parts
 * outside.
 */
#include "base/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool isInside(const QString &root, const QString &canonical)
{
    if (root.isEmpty() || canonical.isEmpty())
        return false;
    // A root of "/" needs its own case: for "/a" the prefix test would look at the unit after "/",
    // find 'a' and fail.
    if (canonical == root || root == QLatin1String("/"))
        return true;
    // The '/' after the prefix keeps siblings out: root "/w" is a prefix of "/work", but the unit
    // at index 2 there is 'o', so it is refused.
    return canonical.startsWith(root) && canonical.at(root.size()) == QLatin1Char('/');
}

} // namespace

WorkFolder::WorkFolder(const QString &path)
    : m_path(QDir::cleanPath(QDir(path.isEmpty() ? QStringLiteral(".") : path).absolutePath()))
{
}

// An empty result, for a folder that does not exist yet, is not kept, so the next call resolves
// again and finds a folder made since.
QString WorkFolder::root() const
{
    // Resolved once: the folder it leads to is the one every later check compares with.
    if (m_root.isEmpty())
        m_root = QFileInfo(m_path).canonicalFilePath();
    return m_root;
}

bool WorkFolder::holds(const QString &file) const
{
    const QString folder = QFileInfo(file).absolutePath();
    // A folder that does not exist resolves to an empty path, which isInside refuses.
    return isInside(root(), QFileInfo(folder).canonicalFilePath());
}

bool WorkFolder::makeFolder(const QString &folder) const
{
    const QString relative = QDir(m_path).relativeFilePath(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // With m_path "/w", folder "/w/a/../b" cleans to "/w/b" and gives "b"; folder "/x" gives
    // "../x" and is refused.
    const bool above = relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"));
    if (above || QDir::isAbsolutePath(relative) || root().isEmpty())
        return false;
    QString step = m_path;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        step += QLatin1Char('/') + part;
        // mkdir never follows a link at its name; an existing part is checked where it leads.
        if (::mkdir(QFile::encodeName(step).constData(), 0755) != 0 && errno != EEXIST)
            return false;
        const QFileInfo made(step);
        if (!made.isDir() || !isInside(root(), made.canonicalFilePath()))
            return false;
    }
    return true;
}

bool WorkFolder::writeBytes(const QString &file, const QByteArray &bytes, LineFile::Sync sync) const
{
    return holds(file) && LineFile::writeBytes(file, bytes, sync);
}

bool WorkFolder::writeLines(const QString &file, const QStringList &lines, LineFile::Sync sync) const
{
    return holds(file) && LineFile::writeLines(file, lines, sync);
}

bool WorkFolder::appendLines(const QString &file, const QStringList &lines) const
{
    return appendBytes(file, LineFile::encodeLines(lines));
}

bool WorkFolder::appendBytes(const QString &file, const QByteArray &bytes) const
{
    if (!holds(file))
        return false;
    if (!QFileInfo(file).isSymLink())
        return LineFile::appendBytes(file, bytes);
    // A link is replaced by a file of the program's own with what it led to (if anything) and
    // the new bytes, never appended through.
    QFile old(file);
    const QByteArray before = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
    return LineFile::writeBytes(file, before + bytes);
}

bool WorkFolder::removeFile(const QString &file) const
{
    return holds(file) && ::unlink(QFile::encodeName(file).constData()) == 0;
}

bool WorkFolder::canWrite() const
{
    if (root().isEmpty())
        return false;
    QTemporaryFile probe(m_path + QStringLiteral("/.write-test.XXXXXX"));
    // The probe tests a write and a flush as well as creating the file; QTemporaryFile deletes it
    // when it goes out of scope.
    return probe.open() && probe.write("\r\n", 2) == 2 && probe.flush();
}
