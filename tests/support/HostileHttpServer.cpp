/*
 * Serves set HTTP answers on a local port the system picks. It answers each connection once, as
 * soon as the request headers are complete. A range answer is used when the request has a Range
 * header and one is set for the path; otherwise it uses the path's answer or a 404. The body goes
 * out whole, in timed drips, cut short, or as an endless chunked stream refilled on bytesWritten.
 * finish then leaves the connection hanging, closes it or resets it. The counters m_requests,
 * m_bodySent and m_lastRequest span all connections.
 */
#include "support/HostileHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace
{
// An endless body goes out in pieces of this size, kept this far ahead of the client.
constexpr qint64 ChunkPiece = 16 * 1024;
// The endless stream stops refilling once this much is queued, so a client that stops reading
// leaves memory bounded.
constexpr qint64 WriteAhead = 256 * 1024;
} // namespace

// Held by shared_ptr in m_connections for the server's life, so the raw pointers the lambdas
// capture stay valid.
struct HostileHttpServer::Connection {
    QTcpSocket *socket = nullptr;
    QByteArray request;
    bool answered = false;
    Answer answer;
    qint64 offset = 0; // body bytes written so far
    qint64 limit = 0;  // body bytes to write in all
    std::unique_ptr<QTimer> drip;
};

HostileHttpServer::HostileHttpServer()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    // Port 0 lets the system pick a free port, which url() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

HostileHttpServer::~HostileHttpServer()
{
    // Timers stop and signals are cut before the abort, so the abort runs no handler during
    // teardown.
    for (const auto &c : std::as_const(m_connections)) {
        c->drip.reset();
        c->socket->disconnect();
        c->socket->abort();
    }
}

QString HostileHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HostileHttpServer::answer(const QString &path, const Answer &answer)
{
    m_answers.insert(path, answer);
}

void HostileHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto c = std::make_shared<Connection>();
        c->socket = socket;
        m_connections.append(c);
        Connection *raw = c.get();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, raw] { readRequest(*raw); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, raw] {
            if (raw->answered && raw->answer.endlessChunked)
                sendMore(*raw);
        });
        // Kept to the end: the server lives for one test.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [raw] {
            if (raw->drip)
                raw->drip->stop();
        });
    }
}

void HostileHttpServer::readRequest(Connection &c)
{
    c.request += c.socket->readAll();
    // A request can arrive in pieces, so nothing is answered until the blank line ending the
    // headers. Bytes after that are ignored.
    if (c.answered || !c.request.contains("\r\n\r\n"))
        return;
    c.answered = true;
    ++m_requests;
    // "GET /path HTTP/1.1"
    const QList<QByteArray> line = c.request.left(c.request.indexOf("\r\n")).split(' ');
    const QString path = QString::fromLatin1(line.value(1));
    m_lastRequest = c.request.left(c.request.indexOf("\r\n\r\n"));
    Answer notFound;
    notFound.status = 404;
    notFound.body = "<html>not found</html>";
    // Lowercased so any case of "Range:" matches, and required after a line break so the request
    // line cannot match it.
    const bool ranged = m_lastRequest.toLower().contains("\r\nrange:") && m_rangeAnswers.contains(path);
    respond(c, ranged ? m_rangeAnswers.value(path) : m_answers.value(path, notFound));
}

void HostileHttpServer::answerRange(const QString &path, const Answer &answer)
{
    m_rangeAnswers.insert(path, answer);
}

void HostileHttpServer::respond(Connection &c, const Answer &a)
{
    c.answer = a;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
    if (a.endlessChunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else if (a.contentLength != -2) {
        // contentLength -1 sends the real body size and -2 omits the header; any other value goes
        // out as set, even one that disagrees with the body.
        head += "Content-Length: " + QByteArray::number(a.contentLength == -1 ? a.body.size() : a.contentLength)
            + "\r\n";
    }
    head += "Content-Type: text/plain\r\nConnection: close\r\n";
    for (const QByteArray &header : a.headers)
        head += header + "\r\n";
    c.socket->write(head + "\r\n");
    // A negative sendBytes sends the whole body, and otherwise it is capped at the body size. For
    // example, 10 of a 100-byte body sends 10 bytes while Content-Length still says 100.
    c.limit = a.sendBytes < 0 ? a.body.size() : qMin<qint64>(a.sendBytes, a.body.size());

    if (a.endlessChunked) {
        sendMore(c);
    } else if (a.dripBytes > 0) {
        c.drip = std::make_unique<QTimer>();
        Connection *raw = &c;
        QObject::connect(c.drip.get(), &QTimer::timeout, c.socket, [this, raw] {
            if (!sendMore(*raw))
                finish(*raw);
        });
        c.drip->start(a.dripMs);
    } else {
        sendMore(c);
        finish(c);
    }
}

bool HostileHttpServer::sendMore(Connection &c)
{
    const Answer &a = c.answer;
    if (a.endlessChunked) {
        // Built once: the hex size "4000" (16384), then that many 'a' bytes. No terminating zero
        // chunk ever follows.
        static const QByteArray piece = QByteArray::number(ChunkPiece, 16) + "\r\n"
            + QByteArray(ChunkPiece, 'a') + "\r\n";
        while (c.socket->state() == QAbstractSocket::ConnectedState && c.socket->bytesToWrite() < WriteAhead)
            writeBody(c, piece);
        return true;
    }
    // Without dripping, the step is the whole limit, so one call writes everything.
    const qint64 step = a.dripBytes > 0 ? a.dripBytes : c.limit;
    const qint64 n = qMin(step, c.limit - c.offset);
    if (n > 0)
        writeBody(c, a.body.mid(c.offset, n));
    return c.offset < c.limit;
}

void HostileHttpServer::writeBody(Connection &c, const QByteArray &bytes)
{
    c.socket->write(bytes);
    c.offset += bytes.size();
    m_bodySent += bytes.size();
}

void HostileHttpServer::finish(Connection &c)
{
    if (c.drip)
        c.drip->stop();
    switch (c.answer.end) {
    case Answer::End::Hang:
        break;
    case Answer::End::Close:
        c.socket->disconnectFromHost();
        break;
    case Answer::End::Reset: {
        // abort discards what Qt still buffers, so the written bytes are pushed out first.
        c.socket->flush();
        // A linger time of 0 makes the close a reset.
        const struct linger now { 1, 0 };
        ::setsockopt(int(c.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        c.socket->abort();
        break;
    }
    }
}
