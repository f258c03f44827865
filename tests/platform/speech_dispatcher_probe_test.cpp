/*
 * Tests SpeechDispatcherProbe in two parts: how the default speech-dispatcher address is derived
 * from an environment, and whether answers() finds a usable server. Servers are in-process
 * QLocalServer or QTcpServer objects, or small shell scripts given to the probe as the start
 * program. answers() must return true only when the server replies with a success line. It must
 * return false within a small multiple of the bound when the server is silent, refuses, cannot be
 * started, or never finishes starting.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "platform/SpeechDispatcherProbe.h"

namespace {

// Passed as both bound arguments of the probe in most cases; the timing checks allow 5 or 10 times
// this value.
constexpr int Bound = 300;

TEST(SpeechDispatcherProbe, AddressAsLibspeechdFindsIt)
{
    struct Case {
        QStringList env;
        const char *socketPath;
        const char *host;
        int port;
    };
    // The cases show the precedence: SPEECHD_ADDRESS over everything else, a default port of 6560
    // for inet_socket without one, XDG_RUNTIME_DIR over XDG_CACHE_HOME, and XDG_CACHE_HOME over
    // HOME/.cache.
    const Case cases[] = {
        {{"SPEECHD_ADDRESS=unix_socket:/s/sd.sock", "XDG_RUNTIME_DIR=/run/user/7"}, "/s/sd.sock", "", 0},
        {{"SPEECHD_ADDRESS=inet_socket:192.0.2.1:7000"}, "", "192.0.2.1", 7000},
        {{"SPEECHD_ADDRESS=inet_socket:192.0.2.1"}, "", "192.0.2.1", 6560},
        {{"XDG_RUNTIME_DIR=/run/user/7", "HOME=/home/u"}, "/run/user/7/speech-dispatcher/speechd.sock", "", 0},
        {{"XDG_CACHE_HOME=/c", "HOME=/home/u"}, "/c/speech-dispatcher/speechd.sock", "", 0},
        {{"HOME=/home/u"}, "/home/u/.cache/speech-dispatcher/speechd.sock", "", 0},
    };
    for (const Case &c : cases) {
        QProcessEnvironment env;
        // Splits at the first '=' only, so a value that itself holds '=' stays whole.
        for (const QString &pair : c.env)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        const SpeechDispatcherProbe::Address a = SpeechDispatcherProbe::defaultAddress(env);
        EXPECT_EQ(a.socketPath, QString::fromLatin1(c.socketPath)) << c.env.join(' ').toStdString();
        EXPECT_EQ(a.host, QString::fromLatin1(c.host)) << c.env.join(' ').toStdString();
        EXPECT_EQ(a.port, c.port) << c.env.join(' ').toStdString();
    }
}

// A server that answers each client's first line as speech-dispatcher does.
template <class Server, class Socket>
void answerClients(Server &server, const QByteArray &answer)
{
    // The reply is written on readyRead once a whole line has arrived; each client socket is
    // parented to the server and goes away with it.
    QObject::connect(&server, &Server::newConnection, &server, [&server, answer] {
        Socket *client = static_cast<Socket *>(server.nextPendingConnection());
        QObject::connect(client, &Socket::readyRead, client, [client, answer] {
            if (client->canReadLine())
                client->write(answer);
        });
    });
}

TEST(SpeechDispatcherProbe, AServerThatAnswersIsUsed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("speechd.sock"));
    QLocalServer server;
    ASSERT_TRUE(server.listen(path));
    answerClients<QLocalServer, QLocalSocket>(server, "208 OK CLIENT NAME SET\r\n");
    // The same probe is used for both a local socket path and a TCP host and port, so one instance
    // handles both address forms.
    SpeechDispatcherProbe probe(Bound, 10000);
    EXPECT_TRUE(probe.answers({path, {}, 0}));

    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
    answerClients<QTcpServer, QTcpSocket>(tcp, "208 OK CLIENT NAME SET\r\n");
    EXPECT_TRUE(probe.answers({{}, QStringLiteral("127.0.0.1"), tcp.serverPort()}));
}

TEST(SpeechDispatcherProbe, AServerThatNeverAnswersOrRefusesIsNotWaitedFor)
{
    QTemporaryDir dir;
    // Accepting without replying is done by the system, so connecting succeeds and only the wait
    // for a reply can time out.
    SpeechDispatcherProbe probe(Bound, Bound);

    // Accepts (the system does) and says nothing: a server hanging without its audio device.
    const QString silentPath = dir.filePath(QStringLiteral("silent.sock"));
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(silentPath));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(probe.answers({silentPath, {}, 0}));
    EXPECT_LT(clock.elapsed(), 5 * Bound);

    const QString refusingPath = dir.filePath(QStringLiteral("refusing.sock"));
    QLocalServer refusing;
    ASSERT_TRUE(refusing.listen(refusingPath));
    answerClients<QLocalServer, QLocalSocket>(refusing, "599 ERR\r\n");
    // A reply that arrives but is not a success code must count as no server.
    EXPECT_FALSE(probe.answers({refusingPath, {}, 0}));
}

// A stand-in for the server's start command.
QString writeScript(const QString &path, const char *body)
{
    // Writes an sh script and makes it owner-executable, so the probe can run it as a program.
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QByteArray("#!/bin/sh\n") + body + '\n');
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(SpeechDispatcherProbe, AMissingServerIsStartedWithinTheBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("speechd.sock"));
    // A server that cannot start, and one whose start never ends.
    const QString hanging = writeScript(dir.filePath(QStringLiteral("hanging-server")), "exec sleep 600");
    // A nonexistent path, a program that exits with failure, and one that sleeps for 600 s must
    // each give false well within the bound, so the probe cannot wait on a start that never ends.
    for (const QString &program : {dir.filePath(QStringLiteral("no-such-server")), QStringLiteral("false"), hanging}) {
        SpeechDispatcherProbe probe(Bound, Bound, program);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(probe.answers({path, {}, 0})) << program.toStdString();
        EXPECT_LT(clock.elapsed(), 10 * Bound) << program.toStdString();
    }

    // A socket left behind by a server that is gone is started again too.
    const QString stale = dir.filePath(QStringLiteral("stale.sock"));
    // An empty regular file at the socket path is not a listening socket, so a connection there
    // fails and the probe has to try the start program.
    QFile left(stale);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    // The script creates a file named after itself plus ".ran"; that file's existence proves the
    // probe ran it, even though it then exits 1.
    const QString marking = writeScript(dir.filePath(QStringLiteral("marking-server")), "touch \"$0.ran\"; exit 1");
    SpeechDispatcherProbe probe(Bound, Bound, marking);
    EXPECT_FALSE(probe.answers({stale, {}, 0}));
    EXPECT_TRUE(QFile::exists(marking + QStringLiteral(".ran")));
}

} // namespace
