/*
 * Brings up a private PulseAudio with a null sink, then speech-dispatcher, inside a temporary
 * directory, waiting for each one by watching its log file for a startup line. The constructor
 * stops at the first failure and records it in m_error, leaving the later server unstarted. log()
 * reads speech-dispatcher's log incrementally from the last offset into an accumulated copy.
 * waitForLog() re-evaluates a predicate on that copy each time the file changes, until it holds or
 * a timer ends the wait.
 */
#include "support/SpeechdSession.h"

#include "support/StopProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {
constexpr int StartMs = 30000;
const QString SpeechdConfig = QStringLiteral("/etc/speech-dispatcher");
} // namespace

SpeechdSession::SpeechdSession(const QProcessEnvironment &base) : m_base(base)
{
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    const QString config = m_dir.filePath(QStringLiteral("speechd"));
    QDir().mkpath(runtime);
    // Owner-only access on the runtime directory, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(config + QStringLiteral("/modules"));
    // The system's module settings, with our own server settings: every line logged, sound to PulseAudio.
    for (const QString &name : QDir(SpeechdConfig + QStringLiteral("/modules")).entryList(QDir::Files))
        QFile::copy(SpeechdConfig + QStringLiteral("/modules/") + name, config + QStringLiteral("/modules/") + name);
    QFile conf(config + QStringLiteral("/speechd.conf"));
    if (!conf.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write speech-dispatcher's settings");
        return;
    }
    conf.write("LogLevel 5\nAudioOutputMethod \"pulse\"\nDefaultModule espeak-ng\n"
               "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n");
    conf.close();

    // Both servers log into files: a pipe nobody reads would stop them once full.
    const QString pulseLog = m_dir.filePath(QStringLiteral("pulse.log"));
    // Created empty beforehand so that the file watcher in waitForFile() has an existing file to
    // watch before pulseaudio writes to it.
    QFile(pulseLog).open(QIODevice::WriteOnly);
    m_pulse.setProcessEnvironment(environment());
    m_pulse.setStandardOutputFile(QProcess::nullDevice());
    m_pulse.setStandardErrorFile(QProcess::nullDevice());
    // -n skips the default startup script, so only the two modules loaded here run; an idle time
    // of -1 keeps the daemon from exiting while no client is connected.
    m_pulse.start(QStringLiteral("pulseaudio"),
        { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--log-target=file:") + pulseLog, QStringLiteral("--log-level=info"),
            QStringLiteral("-L"), QStringLiteral("module-null-sink"), QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix") });
    const auto started = [](const QString &log) { return log.contains(QLatin1String("Daemon startup complete")); };
    if (!m_pulse.waitForStarted(StartMs) || !waitForFile(pulseLog, [pulseLog] {
            QFile file(pulseLog);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }, started, StartMs)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_pulse.errorString();
        return;
    }

    m_logPath = m_dir.filePath(QStringLiteral("speechd.log"));
    // As with the PulseAudio log, the watcher needs this file to exist before the server writes to
    // it.
    QFile(m_logPath).open(QIODevice::WriteOnly);
    m_speechd.setProcessEnvironment(environment());
    m_speechd.setStandardOutputFile(m_logPath);
    m_speechd.setStandardErrorFile(QProcess::nullDevice());
    m_speechd.start(QStringLiteral("speech-dispatcher"),
        { QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"), QStringLiteral("--config-dir"),
            config, QStringLiteral("--log-dir"), QStringLiteral("stdout"), QStringLiteral("--log-level"), QStringLiteral("5") });
    // A failure here leaves PulseAudio running until the destructor stops it.
    if (!m_speechd.waitForStarted(StartMs)
        || !waitForLog([](const QString &log) { return log.contains(QLatin1String("waiting for clients")); }, StartMs))
        m_error = QStringLiteral("speech-dispatcher did not start: ") + m_speechd.errorString();
}

SpeechdSession::~SpeechdSession()
{
    // speech-dispatcher is stopped first, while the sound server it plays to still runs.
    stopProcess(m_speechd);
    stopProcess(m_pulse);
}

QProcessEnvironment SpeechdSession::environment() const
{
    QProcessEnvironment env = m_base;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("run/pulse")));
    // Inherited addresses would send clients and servers to other instances instead of the ones
    // found through this session's runtime directory.
    env.remove(QStringLiteral("SPEECHD_ADDRESS"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    return env;
}

QString SpeechdSession::log()
{
    QFile file(m_logPath);
    // Only the bytes past m_read are read, so each call costs just the growth since the last one;
    // if the file cannot be opened, the earlier text is returned unchanged.
    if (file.open(QIODevice::ReadOnly) && file.seek(m_read)) {
        const QByteArray more = file.readAll();
        m_read += more.size();
        m_log += QString::fromUtf8(more);
    }
    return m_log;
}

bool SpeechdSession::waitForLog(const std::function<bool(const QString &)> &done, int timeoutMs)
{
    return waitForFile(m_logPath, [this] { return log(); }, done, timeoutMs);
}

bool SpeechdSession::waitForFile(const QString &path, const std::function<QString()> &read,
                                 const std::function<bool(const QString &)> &done, int timeoutMs)
{
    // If the condition already holds, no watcher or loop is set up.
    if (done(read()))
        return true;
    QFileSystemWatcher watcher({ path });
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, [&] {
        if (done(read()))
            loop.quit();
    });
    // The single-shot timer bounds the loop even if the file never changes.
    bound.start(timeoutMs);
    if (!done(read())) // it may have grown before the watcher was set
        loop.exec();
    // Checked once more so that a timed-out wait still reports success if the condition holds at
    // the end.
    return done(read());
}
