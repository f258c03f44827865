#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Real speech without a sound card: PulseAudio with a null sink and speech-dispatcher (espeak-ng)
// under a private XDG_RUNTIME_DIR, speech-dispatcher logging every SSIP line (level 5) into a file.
// Every wait is bounded; everything ends with the object.
class SpeechdSession
{
public:
    explicit SpeechdSession(const QProcessEnvironment &base);
    ~SpeechdSession();
    SpeechdSession(const SpeechdSession &) = delete;
    SpeechdSession &operator=(const SpeechdSession &) = delete;

    // Empty once both run; else what failed.
    QString error() const { return m_error; }
    // The base environment with this session's XDG_RUNTIME_DIR: clients find both servers there.
    QProcessEnvironment environment() const;
    // speech-dispatcher's log so far.
    QString log();
    // True once `done` holds for the log; waits for the log to grow, at most timeoutMs.
    bool waitForLog(const std::function<bool(const QString &)> &done, int timeoutMs);

private:
    static bool waitForFile(const QString &path, const std::function<QString()> &read,
                            const std::function<bool(const QString &)> &done, int timeoutMs);

    QTemporaryDir m_dir;
    QProcessEnvironment m_base;
    QString m_error;
    QString m_logPath;
    QString m_log;
    qint64 m_read = 0;
    QProcess m_pulse;
    QProcess m_speechd;
};
