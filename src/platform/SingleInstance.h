#pragma once

#include <QString>

// Keeps a second copy of the program from working on the same working folder.
// The lock is the file "talvoro.lock" in the working folder, held with flock(): the system
// releases it when the process ends in any way, so a file left behind by a crash, with garbage
// or from another machine is simply taken over. Released on destruction.
class SingleInstance
{
public:
    static const QString FileName;

    explicit SingleInstance(const QString &workdir);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False only when another process holds the lock of this working folder. A folder where no
    // lock file can be made (it cannot be written) is not locked and not refused.
    bool tryLock();
    bool isLocked() const { return m_fd >= 0; }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
