#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

#include <memory>

class QTcpSocket;
class QTimer;

// A small HTTP server on 127.0.0.1 for answers no well-behaved server gives: bodies cut off by a
// close or a reset, bodies dripped a few bytes per tick, endless chunked bodies, lying lengths.
// It runs in the test's thread and is served whenever an event loop runs there (the HTTP
// client's nested loop included).
class HostileHttpServer
{
public:
    // How one path is answered.
    struct Answer {
        enum class End { Close, Reset, Hang };

        int status = 200;
        QByteArray body;
        QList<QByteArray> headers;  // extra header lines, e.g. "Location: http://..."
        qint64 contentLength = -1;  // the declared length; -1: the body's size; -2: no header
        qint64 sendBytes = -1;      // body bytes sent before the end; -1: all of them
        End end = End::Close;       // what follows the bytes sent
        int dripBytes = 0;          // > 0: the body goes out this many bytes per tick
        int dripMs = 10;            // the tick
        bool endlessChunked = false; // a chunked body that never ends (body and lengths unused)
    };

    HostileHttpServer();
    ~HostileHttpServer();
    Q_DISABLE_COPY_MOVE(HostileHttpServer)

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path) const;

    // Answers requests for path (with its query); other paths get a 404.
    void answer(const QString &path, const Answer &answer);
    // Answers requests for path that carry a Range header (the others get answer()'s).
    void answerRange(const QString &path, const Answer &answer);
    // The head (request line and headers) of the last request.
    QByteArray lastRequest() const { return m_lastRequest; }
    // Body bytes written to clients so far.
    qint64 bodyBytesSent() const { return m_bodySent; }
    int requestCount() const { return m_requests; }

private:
    struct Connection;

    void accept();
    void readRequest(Connection &c);
    void respond(Connection &c, const Answer &a);
    // Writes the next part of the body; false once nothing more is to be written.
    bool sendMore(Connection &c);
    void finish(Connection &c);
    void writeBody(Connection &c, const QByteArray &bytes);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, Answer> m_rangeAnswers;
    QByteArray m_lastRequest;
    QList<std::shared_ptr<Connection>> m_connections;
    qint64 m_bodySent = 0;
    int m_requests = 0;
};
