#pragma once

#include "board/DownloadResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The program's only way onto the network: one request at a time, each call returns when
// its request has finished while the UI keeps running. Failures give empty results; lastResult()
// tells what became of the request.
class HttpClient {
public:
    // A body larger than this fails (a safe bound for a page or thread file).
    static constexpr qint32 MaxBody = 64 * 1024 * 1024;

    // Bounds of every request besides the time-outs of initialize.
    struct Limits {
        int deadlineMs = 120000;          // from the request to its last byte
        int rateWindowMs = 15000;         // after the headers, each window of this length ...
        qint64 minBytesPerWindow = 1024;  // ... must bring at least this many bytes
        qint64 maxBody = MaxBody;
    };

    // workdir: where "html.txt" is written.
    explicit HttpClient(const QString &workdir = QString());
    virtual ~HttpClient();

    void initialize(const QString &useragent, const QString &proxy, int con_tout, int recv_tout,
                      int send_tout);

    virtual QByteArray getBinary2(const QString &url, const QString &referer, QString &location_url);
    // A GET of the file's bytes from offset `from` on (from < 0: all of it), answered with 304
    // when it has not changed since ifModifiedSince (empty: no condition). The body of a 2xx
    // answer; lastResult() holds the status, Content-Range and Last-Modified.
    virtual QByteArray getPart(const QString &url, qint64 from, const QByteArray &ifModifiedSince,
        QString &location_url);
    virtual QString get2(const QString &url, const QString &referer, QString &location_url,
                         QString &nkf_option);
    virtual QString post(const QString &host, const QString &object, const QString &referer,
                         const QString &data);
    // Post to a whole address, with its own scheme (http or https) and host.
    QString postTo(const QString &url, const QString &referer, const QString &data);
    // Posts form bytes as they are; the answer's bytes (an error status included), empty when
    // no whole answer came. Cookies the service sets are kept per domain (in the working
    // folder's cookie file when there is a working folder) and sent back. finalUrl (when given)
    // gets the address the answer came from after redirects.
    QByteArray postBytes(const QString &url, const QString &referer, const QByteArray &form,
        QString *finalUrl = nullptr);
    // Forgets the named cookies that would be sent to url.
    void dropCookies(const QString &url, const QList<QByteArray> &names);

    float getProgress() const;
    bool isDownloading() const { return m_downloading; }
    // Gives up the request under way: its call returns empty and its result is Cancelled.
    virtual void abort();
    // The outcome of the last request (kept until the next one starts).
    const DownloadResult &lastResult() const { return m_result; }
    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }
    // Raw bytes of the last Get2 fetch.
    QByteArray lastBytes() const { return m_last_bytes; }
    // Why the last request failed (the network's own words, else its outcome); empty when it did not.
    QString lastError() const;

    QString userAgent() const { return m_useragent; }
    QString proxy() const { return m_proxy; }
    int connectTimeout() const { return m_con_tout; }
    int receiveTimeout() const { return m_recv_tout; }
    int sendTimeout() const { return m_send_tout; }

protected:
    QByteArray fetch(const QString &url, const QString &referer, QString &location_url,
        const QList<std::pair<QByteArray, QByteArray>> &headers);
    // Runs one request; the body as it arrived (m_result says whether it is whole).
    QByteArray perform(QNetworkRequest &request, const QByteArray *postBody, QString *location);
    void applyProxy(const QString &url);
    // Ends the reply under way for the given reason (the first reason given counts).
    void abortReply(DownloadResult::Status reason);
    void finishResult(QNetworkReply *reply, qint64 bodySize);

    QString m_workdir;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_last_bytes;
    DownloadResult m_result;
    DownloadResult::Status m_abortReason = DownloadResult::Status::None;
    Limits m_limits;
    QString m_last_error;
    QString m_useragent;
    QString m_proxy;
    int m_con_tout = 0;
    int m_recv_tout = 0;
    int m_send_tout = 0;
    qint32 m_expected = 0;
    qint32 m_received = 0;
    bool m_downloading = false;
};
