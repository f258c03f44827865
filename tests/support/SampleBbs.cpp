/*
 * Starts the sample board script under python3, learns its ports from the first lines it prints,
 * and then drives it over loopback HTTP. Every fetch and every control call goes through get(),
 * which runs a nested event loop bounded by a timer; control() adds the /_control/ prefix and
 * counts only a 200 answer with body "OK" as success. m_port stays 0 until startup fully
 * succeeded, so on a service that never came up, get() returns an empty Reply and control calls
 * fail.
 */
#include "SampleBbs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

// Names the data directory's parent; scriptPath() passes the result through QDir::cleanPath, which
// folds the trailing ".." away.
#define TALVORO_SOURCE_DIR TALVORO_SOURCE_DATA_DIR "/.."

namespace
{
// Bounds the process start and, separately, the wait for both port lines together.
constexpr int StartTimeoutMs = 15000;
constexpr int StopTimeoutMs = 5000;
} // namespace

QByteArray SampleBbs::Reply::header(const QByteArray &name) const
{
    // The first match wins and names compare case-insensitively; an absent header and an empty one
    // both give an empty array.
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

QString SampleBbs::scriptPath()
{
    return QDir::cleanPath(QStringLiteral(TALVORO_SOURCE_DIR "/tools/sample-bbs/sample_bbs.py"));
}

SampleBbs::SampleBbs() : SampleBbs(QString(), QString()) {}

SampleBbs::SampleBbs(const QString &tlsCert, const QString &tlsKey) : m_process(std::make_unique<QProcess>())
{
    const bool https = !tlsCert.isEmpty();
    // Port 0 lets the script take free ports and report them on its standard output.
    QStringList arguments{scriptPath(), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
                          QStringLiteral("--exit-with-parent")};
    if (https)
        arguments << QStringLiteral("--https-port") << QStringLiteral("0") << QStringLiteral("--tls-cert") << tlsCert
                  << QStringLiteral("--tls-key") << tlsKey;
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral("python3"), arguments);
    // On a failed start m_port stays 0, so isRunning() is false.
    if (!m_process->waitForStarted(StartTimeoutMs))
        return;
    // The first line is "PORT <n>", then "HTTPS_PORT <n>" with https.
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Waits until a whole line is buffered or the shared deadline has run out, then takes that
    // line: "PORT 43121" gives 43121; a missing, different or unlabelled line gives 0.
    const auto readPort = [&](const QByteArray &label) {
        while (!m_process->canReadLine() && !deadline.hasExpired()) {
            if (!m_process->waitForReadyRead(int(deadline.remainingTime())))
                break;
        }
        const QByteArray line = m_process->readLine().trimmed();
        return line.startsWith(label + ' ') ? line.mid(label.size() + 1).toInt() : 0;
    };
    const int port = readPort("PORT");
    m_https_port = https ? readPort("HTTPS_PORT") : 0;
    // Running once every port asked for is known.
    if (!https || m_https_port > 0)
        m_port = port;
}

SampleBbs::~SampleBbs()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(StopTimeoutMs)) {
        m_process->kill();
        m_process->waitForFinished(StopTimeoutMs);
    }
}

QString SampleBbs::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString SampleBbs::httpsBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_https_port);
}

QString SampleBbs::boardMenuUrl() const
{
    return url(QStringLiteral("/bbsmenu.html"));
}

QString SampleBbs::url(const QString &path) const
{
    return baseUrl() + path;
}

bool SampleBbs::setMode(const QString &mode, const QString &path, int delayMs) const
{
    QList<QPair<QString, QString>> args { { QStringLiteral("mode"), mode } };
    if (!path.isEmpty())
        args.append({ QStringLiteral("path"), path });
    // A negative delay leaves the item out, so the script's own default applies; setMode("slow",
    // "/cook", 50) requests /_control/set with mode, path and delay items.
    if (delayMs >= 0)
        args.append({ QStringLiteral("delay"), QString::number(delayMs) });
    return control(QStringLiteral("set"), args);
}

bool SampleBbs::control(const QString &what, const QList<QPair<QString, QString>> &args) const
{
    QUrlQuery query;
    query.setQueryItems(args);
    QUrl control(url(QStringLiteral("/_control/") + what));
    control.setQuery(query);
    const Reply reply = get(control.toString(QUrl::FullyEncoded));
    // Anything but status 200 with a body of exactly OK, including a time-out, counts as failure.
    return reply.status == 200 && reply.body == "OK";
}

bool SampleBbs::dropThread(const QString &board, const QString &key) const
{
    return control(QStringLiteral("drop"), { { QStringLiteral("board"), board }, { QStringLiteral("key"), key } });
}

bool SampleBbs::addMessages(const QString &board, const QString &key, int count) const
{
    return control(QStringLiteral("post"), { { QStringLiteral("board"), board }, { QStringLiteral("key"), key },
                                               { QStringLiteral("count"), QString::number(count) } });
}

bool SampleBbs::deleteMessage(const QString &board, const QString &key, int number) const
{
    return control(QStringLiteral("delete"), { { QStringLiteral("board"), board }, { QStringLiteral("key"), key },
                                                 { QStringLiteral("number"), QString::number(number) } });
}

bool SampleBbs::archiveThread(const QString &board, const QString &key, const QString &form) const
{
    return control(QStringLiteral("archive"), { { QStringLiteral("board"), board }, { QStringLiteral("key"), key },
                                                  { QStringLiteral("form"), form } });
}

QByteArray SampleBbs::lastRequest() const
{
    return get(QStringLiteral("/_control/last")).body;
}

QByteArray SampleBbs::lastPostBody() const
{
    return get(QStringLiteral("/_control/lastbody")).body;
}

SampleBbs::Reply SampleBbs::get(const QString &pathOrUrl, int timeoutMs) const
{
    Reply result;
    // A service that never reported its port gets no request; the Reply stays unfinished with
    // status 0.
    if (!isRunning())
        return result;
    // A leading slash marks a path on the http port; anything else is taken as a full address,
    // such as one built on httpsBaseUrl().
    const QUrl target(pathOrUrl.startsWith(QLatin1Char('/')) ? url(pathOrUrl) : pathOrUrl);

    // A fresh manager per call, so no connection or cookie state carries over between calls;
    // AlwaysNetwork below keeps any cache out.
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = manager.get(request);

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Body pieces are gathered as they arrive; the read after the loop picks up whatever remains.
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { result.body += reply->readAll(); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    // If the reply had already finished, finished was already emitted and the loop would wait out
    // the whole time-out.
    if (!reply->isFinished())
        loop.exec();

    result.finished = reply->isFinished();
    // On time-out the request is aborted, and the remaining fields are read from the stopped
    // reply; finished stays false.
    if (!result.finished)
        reply->abort();
    result.body += reply->readAll();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.headers = reply->rawHeaderPairs();
    delete reply;
    return result;
}
