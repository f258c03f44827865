#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

#include <memory>

class QProcess;

// The bundled sample service (tools/sample-bbs) for integration tests: started on a free
// loopback port when constructed, stopped when destroyed. Waits are bounded; nothing sleeps.
class SampleBbs
{
public:
    // What a GET brought back.
    struct Reply {
        bool finished = false; // false: no answer within the time-out
        int status = 0;        // HTTP status; 0 when none arrived
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;

        QByteArray header(const QByteArray &name) const;
    };

    SampleBbs();
    // Serves https too, on a second port, with this certificate and key (PEM files).
    SampleBbs(const QString &tlsCert, const QString &tlsKey);
    ~SampleBbs();
    Q_DISABLE_COPY_MOVE(SampleBbs)

    // True once the service has told its port.
    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    QString boardMenuUrl() const;
    // The https server's port (0 without one) and "https://127.0.0.1:<port>".
    int httpsPort() const { return m_https_port; }
    QString httpsBaseUrl() const;
    // baseUrl() + path ("/cook/subject.txt").
    QString url(const QString &path) const;

    // Switches the service's failure mode ("normal" resets), for request paths starting with
    // `path` (all when empty); `delayMs` is the pause per piece of mode "slow" (-1: its default).
    bool setMode(const QString &mode, const QString &path = QString(), int delayMs = -1) const;
    // Takes a thread off its board's thread list (its thread file stays).
    bool dropThread(const QString &board, const QString &key) const;
    // Adds `count` new messages to a thread (its file grows, its Last-Modified moves on).
    bool addMessages(const QString &board, const QString &key, int count) const;
    // Makes message `number` a deleted one: an earlier part of the file changes.
    bool deleteMessage(const QString &board, const QString &key, int number) const;
    // Drops a thread the 5ch way (its file gone from dat/, the list as it was); form "oyster" serves
    // the file at /BOARD/oyster/NNNN/KEY.dat, "pastlog" and "article" only the read.cgi page
    // in that form.
    bool archiveThread(const QString &board, const QString &key, const QString &form) const;
    // The headers (and a "Request: <path>" line) of the last request that was no control request.
    QByteArray lastRequest() const;
    // The body of the last POST, as it came.
    QByteArray lastPostBody() const;

    // A plain GET of a path (or a full address), redirects followed, no proxy.
    Reply get(const QString &pathOrUrl, int timeoutMs = 10000) const;

    static QString scriptPath();

private:
    bool control(const QString &what, const QList<QPair<QString, QString>> &args) const;

    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    int m_https_port = 0;
};
