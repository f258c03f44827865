#include "LineFile.h"

#include "Cp932.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool LineFile::readLines(const QString &path, QStringList &lines)
{
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    lines = splitLines(Cp932::decode(bytes));
    return true;
}

QString LineFile::readText(const QString &path, bool *ok)
{
    QStringList lines;
    const bool read = readLines(path, lines);
    if (ok)
        *ok = read;
    QString text;
    for (const QString &line : std::as_const(lines)) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

bool LineFile::writeLines(const QString &path, const QStringList &lines, Sync sync)
{
    return writeBytes(path, encodeLines(lines), sync);
}

bool LineFile::writeText(const QString &path, const QString &text, Sync sync)
{
    return writeBytes(path, Cp932::encode(text), sync);
}

bool LineFile::writeBytes(const QString &path, const QByteArray &bytes, Sync sync)
{
    // A new temporary file (never opened through a link) renamed over the old name: a link
    // there is replaced, not written through.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    // A failed write or flush (a full disk) must not let the cut-off file replace the old one.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false; // the temporary file is removed with the object
    if (sync == Sync::Durable && ::fsync(file.handle()) != 0)
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    file.close();
    if (!replaceWithoutFlush(QFile::encodeName(file.fileName()), QFile::encodeName(path)))
        return false;
    file.setAutoRemove(false);
    return true;
}

bool LineFile::replaceWithoutFlush(const QByteArray &from, const QByteArray &to)
{
    // A plain rename over an existing file makes ext4 start writing the new data out at once
    // (its guard for files replaced without fsync), which costs more than the whole rewrite.
    // Swapping the two names is just as atomic for readers; the old data then goes with its name.
    // Only a plain file is swapped: a folder of that name must make the rewrite fail, not move.
    struct stat target {};
    if (::lstat(to.constData(), &target) == 0 && S_ISREG(target.st_mode)
        && ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(from.constData());
        return true;
    }
    // No old file, or a file system that cannot swap names.
    return ::rename(from.constData(), to.constData()) == 0;
}

bool LineFile::appendLines(const QString &path, const QStringList &lines)
{
    return appendBytes(path, encodeLines(lines));
}

bool LineFile::appendBytes(const QString &path, const QByteArray &bytes)
{
    // Never through a final link: it may lead out of the working folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0644);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    // A part written is taken back: no half line stays at the end.
    file.resize(before);
    return false;
}

QByteArray LineFile::encodeLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return Cp932::encode(text);
}

QStringList LineFile::splitLines(const QString &text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}
