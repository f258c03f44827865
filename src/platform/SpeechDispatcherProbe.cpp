/*
 * Checks within time bounds whether a speech-dispatcher server answers. defaultAddress works out
 * from the environment where a client would connect. answers calls ask once, and when ask finds
 * nobody listening on a unix socket it runs spawn and asks once more. ask opens a TCP or a local
 * socket depending on whether the address has a socket path, sends the greeting, and runs a local
 * event loop until a whole reply line, an error, a close or the answer bound ends it. spawn runs
 * the server program with --spawn under the spawn bound.
 */
#include "platform/SpeechDispatcherProbe.h"

#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {
// Used when an inet_socket address has no port, or one that is not a number in 1..65535.
constexpr quint16 DefaultPort = 6560;

// The first command of every client; the server answers "208 OK CLIENT NAME SET".
const QByteArray Greeting = "SET SELF CLIENT_NAME \"talvoro:talvoro:probe\"\r\nQUIT\r\n";
} // namespace

SpeechDispatcherProbe::Address SpeechDispatcherProbe::defaultAddress(const QProcessEnvironment &env)
{
    Address address;
    const QString given = env.value(QStringLiteral("SPEECHD_ADDRESS"));
    if (given.startsWith(QLatin1String("inet_socket:"))) {
        const QStringList parts = given.split(QLatin1Char(':'));
        address.host = parts.value(1).isEmpty() ? QStringLiteral("127.0.0.1") : parts.value(1);
        bool ok = false;
        const uint port = parts.value(2).toUInt(&ok);
        address.port = ok && port > 0 && port <= 65535 ? quint16(port) : DefaultPort;
        return address;
    }
    // 12 is the length of "unix_socket:", so the bare prefix with no path falls through to the
    // default path.
    if (given.startsWith(QLatin1String("unix_socket:")) && given.size() > 12) {
        address.socketPath = given.mid(12);
        return address;
    }
    // The fallback order is XDG_RUNTIME_DIR, then XDG_CACHE_HOME, then HOME/.cache (QDir::homePath
    // when HOME is unset); e.g. XDG_RUNTIME_DIR=/run/user/1000 gives
    // /run/user/1000/speech-dispatcher/speechd.sock.
    QString dir = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (dir.isEmpty()) {
        dir = env.value(QStringLiteral("XDG_CACHE_HOME"));
        if (dir.isEmpty())
            dir = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.cache");
    }
    address.socketPath = dir + QStringLiteral("/speech-dispatcher/speechd.sock");
    return address;
}

SpeechDispatcherProbe::SpeechDispatcherProbe(int spawnBoundMs, int answerBoundMs, const QString &spawnProgram)
    : m_spawnBoundMs(spawnBoundMs), m_answerBoundMs(answerBoundMs), m_spawnProgram(spawnProgram)
{
}

bool SpeechDispatcherProbe::spawn(const QString &socketPath)
{
    // "--spawn" returns once the server listens (or at once when one runs already).
    QProcess server;
    server.start(m_spawnProgram, {QStringLiteral("--spawn"), QStringLiteral("--communication-method"),
                                  QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), socketPath});
    // Each wait is bounded on its own, so a spawn that hangs can take up to three times
    // m_spawnBoundMs before false comes back.
    if (!server.waitForStarted(m_spawnBoundMs))
        return false;
    if (!server.waitForFinished(m_spawnBoundMs)) {
        // A spawn that overruns is killed and reaped before returning, and counts as failure.
        server.kill();
        server.waitForFinished(m_spawnBoundMs);
        return false;
    }
    // Only a normal exit with code 0 counts; a crash or a nonzero code gives false.
    return server.exitStatus() == QProcess::NormalExit && server.exitCode() == 0;
}

bool SpeechDispatcherProbe::answers(const Address &address)
{
    const Reply reply = ask(address);
    // Nothing listens (no socket, or one left behind by a server that is gone): start it.
    if (reply == Reply::NobodyListens && !address.socketPath.isEmpty() && spawn(address.socketPath))
        return ask(address) == Reply::Answered;
    // Only an unix-socket address is ever spawned; a refused inet address and a Silent server are
    // never retried, and both give false.
    return reply == Reply::Answered;
}

SpeechDispatcherProbe::Reply SpeechDispatcherProbe::ask(const Address &address)
{
    // Waited for in an event loop, bounded: the first line back decides.
    QEventLoop loop;
    // Set only by the error handlers; true lets answers() try spawning the server.
    bool nobody = false;
    // The socket is owned here and deleted on return, which also drops the connections whose
    // lambdas refer to loop, nobody and device.
    std::unique_ptr<QIODevice> device;
    if (address.socketPath.isEmpty()) {
        auto *tcp = new QTcpSocket;
        device.reset(tcp);
        QObject::connect(tcp, &QTcpSocket::connected, tcp, [tcp] { tcp->write(Greeting); });
        // Any TCP error ends the wait, but only a refused connection means nobody listens; other
        // errors end as Silent.
        QObject::connect(tcp, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
            nobody = error == QAbstractSocket::ConnectionRefusedError;
            loop.quit();
        });
    } else {
        auto *local = new QLocalSocket;
        device.reset(local);
        QObject::connect(local, &QLocalSocket::connected, local, [local] { local->write(Greeting); });
        QObject::connect(local, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError error) {
            // A missing socket file and a stale socket that nobody accepts on both count as nobody
            // listening.
            nobody = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
            loop.quit();
        });
    }
    // Partial data keeps the loop running; only a complete first line ends it, since that line
    // alone decides.
    QObject::connect(device.get(), &QIODevice::readyRead, &loop, [&] {
        if (device->canReadLine())
            loop.quit();
    });
    QObject::connect(device.get(), &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Started before connecting, so the connection attempt and the reply together are bounded by
    // m_answerBoundMs.
    bound.start(m_answerBoundMs);

    if (auto *tcp = qobject_cast<QTcpSocket *>(device.get()))
        tcp->connectToHost(address.host, address.port);
    else if (auto *local = qobject_cast<QLocalSocket *>(device.get()))
        local->connectToServer(address.socketPath);
    // The connect call may already have reported an error or delivered a line; entering the loop
    // then would only wait out the bound.
    if (!nobody && !device->canReadLine())
        loop.exec();
    if (nobody)
        return Reply::NobodyListens;
    // A reply begins with a three-digit code, and a leading '2' is a success code such as 208.
    const bool ok = device->canReadLine() && device->readLine().startsWith('2');
    device->close();
    return ok ? Reply::Answered : Reply::Silent;
}
