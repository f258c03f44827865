#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Keeps a second copy of the program working on the same working folder from starting.
// The lock is a file in the runtime folder (the temporary folder when there is none); its
// name carries a hash of the working folder, so copies with different working folders (test
// runs side by side) do not exclude each other. Released on destruction; the lock of a
// process that no longer runs is taken over.
class SingleInstance
{
public:
    // lockDir empty: the user's runtime folder, else the temporary folder.
    explicit SingleInstance(const QString &workdir, const QString &lockDir = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this object holds the lock (now or from an earlier call).
    bool tryLock();
    QString lockPath() const { return m_path; }

    // "talvoro-<16 hex digits>.lock" for the working folder.
    static QString lockName(const QString &workdir);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
