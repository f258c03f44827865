#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &workdir, const QString &lockDir)
{
    QString dir = lockDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_path = QDir(dir).filePath(lockName(workdir));
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never stale by age; a lock whose process is gone is still detected and taken over.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockName(const QString &workdir)
{
    const QString canonical = QFileInfo(workdir).canonicalFilePath();
    const QString key = canonical.isEmpty() ? QDir::cleanPath(QDir(workdir).absolutePath()) : canonical;
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("talvoro-%1.lock").arg(QString::fromLatin1(hash.left(16)));
}

bool SingleInstance::tryLock()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
}
