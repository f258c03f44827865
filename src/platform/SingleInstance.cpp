#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const QString SingleInstance::FileName = QStringLiteral("talvoro.lock");

namespace
{

int openLockFile(const QByteArray &name)
{
    return ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
}

} // namespace

SingleInstance::SingleInstance(const QString &workdir)
    : m_path(QDir(workdir).filePath(FileName))
{
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd); // ends the lock; the file stays for the next start
}

bool SingleInstance::tryLock()
{
    if (m_fd >= 0)
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    int fd = openLockFile(name);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        // A link, a fifo or a file that cannot be opened: replaced by a plain lock file.
        struct stat entry {};
        if (::lstat(name.constData(), &entry) == 0 && !S_ISDIR(entry.st_mode))
            ::unlink(name.constData());
        fd = openLockFile(name);
    }
    if (fd < 0)
        return true; // nothing can be written here, so a second copy cannot spoil anything
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    m_fd = fd;
    return true;
}
