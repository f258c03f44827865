#pragma once

#include <QByteArray>
#include <QFile>

// The process's resident memory from /proc/self/status, for tests and benchmarks that bound it.
class PeakMemory
{
public:
    // Starts a new high-water mark at the present resident size (false where Linux refuses, and
    // under AddressSanitizer, whose quarantine keeps freed memory resident: no bound holds there).
    static bool reset()
    {
#if defined(__SANITIZE_ADDRESS__)
        return false;
#else
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
#endif
    }
    // The high-water mark since the last reset, in KiB (VmHWM); -1 when unknown.
    static qint64 peakKiB() { return field("VmHWM:"); }
    static qint64 currentKiB() { return field("VmRSS:"); }

private:
    static qint64 field(const QByteArray &name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }
};
