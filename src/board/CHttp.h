#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The program's only way onto the network: one request at a time, each call returns when
// its request has finished while the UI keeps running. Failures give empty results.
class CHttp {
public:
    // Replies are cut off at this size (a safe bound for a page or thread file).
    static constexpr qint32 MaxBody = 64 * 1024 * 1024;

    // workdir: where "html.txt" is written.
    explicit CHttp(const QString &workdir = QString());
    virtual ~CHttp();

    void InitInstance(const QString &useragent, const QString &proxy, int con_tout, int recv_tout,
                      int send_tout);

    virtual QByteArray Get_Binary2(const QString &url, const QString &referer, QString &location_url);
    virtual QString Get2(const QString &url, const QString &referer, QString &location_url,
                         QString &nkf_option);
    virtual QString Post(const QString &host, const QString &object, const QString &referer,
                         const QString &data);

    float Get_Progress() const;
    bool IsDownloading() const { return m_downloading; }
    // Ends the request under way (the emergency exit); its call returns what had arrived.
    virtual void Abort();
    // Whether the last request was answered without an error (HTTP success, or a file read):
    // tells an empty page from a failed request.
    bool lastAnswered() const { return m_answered; }
    // Raw bytes of the last Get2 fetch.
    QByteArray lastBytes() const { return m_last_bytes; }

    QString userAgent() const { return m_useragent; }
    QString proxy() const { return m_proxy; }
    int connectTimeout() const { return m_con_tout; }
    int receiveTimeout() const { return m_recv_tout; }
    int sendTimeout() const { return m_send_tout; }

protected:
    QByteArray perform(QNetworkRequest &request, const QByteArray *postBody, QString *location);
    void applyProxy(const QString &url);

    QString m_workdir;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_last_bytes;
    QString m_useragent;
    QString m_proxy;
    int m_con_tout = 0;
    int m_recv_tout = 0;
    int m_send_tout = 0;
    qint32 m_expected = 0;
    qint32 m_received = 0;
    bool m_downloading = false;
    bool m_answered = false;
};
