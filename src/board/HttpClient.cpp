#include "board/HttpClient.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "base/Cp932.h"
#include "base/Regex.h"
#include "base/WorkFolder.h"
#include "board/CookieFile.h"
#include "board/PageDecoder.h"

namespace {
constexpr qint64 ChunkSize = 10240;
// Qt keeps at most this much of a reply unread and stops reading the socket until it is taken.
constexpr qint64 ReadBufferSize = 64 * 1024;

// scheme, host, port, path, fragment
const QString AddressPattern = QStringLiteral("^([a-z]+):/{2,}([^/:]+)(:[0-9]+){0,1}(/?[^#]*)(#?.*)$");

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https") || scheme == QLatin1String("shttp"))
        return 443;
    if (scheme == QLatin1String("ftp"))
        return 21;
    return 80;
}

// The Content-Length; -1 when absent or not a number.
qint64 declaredLength(const QNetworkReply *reply)
{
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

// An error Qt derives from the answer's status code: the answer itself arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Qt hands a compressed body over decoded, so its length is not the Content-Length.
bool isEncoded(const QNetworkReply *reply)
{
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return !coding.isEmpty() && coding != "identity";
}
} // namespace

HttpClient::HttpClient(const QString &workdir) : m_workdir(workdir) {}

HttpClient::~HttpClient() = default;

void HttpClient::initialize(const QString &useragent, const QString &proxy, int con_tout, int recv_tout,
                         int send_tout)
{
    // Only stored; they take effect at the next request.
    m_useragent = useragent;
    m_proxy = proxy;
    m_con_tout = con_tout;
    m_recv_tout = recv_tout;
    m_send_tout = send_tout;
}

void HttpClient::applyProxy(const QString &url)
{
    if (m_proxy.isEmpty()) {
        // No proxy of our own: the system's configuration (proxy environment) decides.
        const QList<QNetworkProxy> proxies =
            QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(url)));
        m_nam->setProxy(proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first());
        return;
    }
    const qsizetype colon = m_proxy.lastIndexOf(QLatin1Char(':'));
    const QString host = colon >= 0 ? m_proxy.left(colon) : m_proxy;
    const int port = colon >= 0 ? m_proxy.mid(colon + 1).toInt() : 8080;
    m_nam->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port)));
}

QByteArray HttpClient::perform(QNetworkRequest &request, const QByteArray *postBody, QString *location)
{
    if (m_reply)
        return QByteArray(); // one request at a time
    m_result = DownloadResult{};
    m_abortReason = DownloadResult::Status::None;
    if (!m_nam) {
        m_nam = std::make_unique<QNetworkAccessManager>();
        if (!m_workdir.isEmpty())
            m_nam->setCookieJar(new CookieFile(QDir(m_workdir).filePath(CookieFile::FileName)));
    }
    applyProxy(request.url().toString());

    request.setHeader(QNetworkRequest::UserAgentHeader, m_useragent);
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    m_downloading = true;
    m_expected = 0;
    m_received = 0;
    QByteArray body;

    QNetworkReply *reply = postBody ? m_nam->post(request, *postBody) : m_nam->get(request);
    m_reply = reply;
    reply->setReadBufferSize(ReadBufferSize);

    // Time-outs: no answer within the connect time-out, nothing moving within the receive
    // (for a POST also the send) time-out, the whole request past its deadline, or after the
    // headers a window that brought fewer bytes than the minimum rate.
    const auto timedOut = [this] { abortReply(DownloadResult::Status::TimedOut); };
    const auto startTimer = [&](QTimer &timer, int ms, bool single) {
        timer.setSingleShot(single);
        timer.setInterval(qMax(1, ms));
        QObject::connect(&timer, &QTimer::timeout, reply, timedOut);
        timer.start();
    };
    QEventLoop loop;
    QTimer connectTimer;
    QTimer idleTimer;
    QTimer deadline;
    QTimer rateTimer;
    startTimer(connectTimer, m_con_tout, true);
    startTimer(idleTimer, postBody ? qMax(m_recv_tout, m_send_tout) : m_recv_tout, true);
    startTimer(deadline, m_limits.deadlineMs, true);
    qint64 windowStart = 0;
    QObject::connect(&rateTimer, &QTimer::timeout, reply, [&] {
        if (body.size() - windowStart < m_limits.minBytesPerWindow)
            timedOut();
        windowStart = body.size();
    });
    rateTimer.setInterval(qMax(1, m_limits.rateWindowMs));

    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&] { idleTimer.start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        connectTimer.stop();
        idleTimer.start();
        const qint64 declared = declaredLength(reply);
        m_result.expected = declared;
        // A compressed answer declares the compressed length while the body arrives decompressed:
        // its progress is unknown (0), never a ratio that fills early.
        m_expected = isEncoded(reply)
            ? 0
            : qint32(qBound<qint64>(0, declared, qMin<qint64>(m_limits.maxBody, MaxBody)));
        if (declared > m_limits.maxBody) {
            abortReply(DownloadResult::Status::TooLarge); // no room is made for it
            return;
        }
        if (declared > 0 && body.isEmpty())
            body.reserve(declared);
        if (!rateTimer.isActive()) {
            windowStart = body.size();
            rateTimer.start();
        }
    });
    // Takes what Qt holds (at most its read buffer), then the event loop runs again.
    auto drain = [&] {
        connectTimer.stop();
        idleTimer.start();
        while (reply->bytesAvailable() > 0) {
            const qint64 room = m_limits.maxBody - body.size();
            if (room <= 0) {
                abortReply(DownloadResult::Status::TooLarge); // stopped here, not drained
                return;
            }
            body += reply->read(qMin(ChunkSize, room));
            m_received = qint32(qMin<qint64>(body.size(), MaxBody));
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(); // the user interface keeps running between chunks
    if (m_abortReason == DownloadResult::Status::None)
        drain();

    if (reply->error() != QNetworkReply::NoError)
        m_last_error = reply->errorString();
    if (location)
        *location = reply->url().toString();
    finishResult(reply, body.size());

    m_reply = nullptr;
    reply->deleteLater();
    m_downloading = false;
    m_expected = 0;
    m_received = 0;
    return body;
}

void HttpClient::finishResult(QNetworkReply *reply, qint64 bodySize)
{
    using Status = DownloadResult::Status;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_result.httpStatus = code.isValid() ? code.toInt() : 0;
    m_result.received = bodySize;
    m_result.lastModified = reply->rawHeader("Last-Modified").trimmed();
    m_result.contentRange = reply->rawHeader("Content-Range").trimmed();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        m_result.headers.append({name, value});
    const QNetworkReply::NetworkError error = reply->error();
    if (m_abortReason != Status::None)
        m_result.status = m_abortReason;
    else if (m_result.expected > 0 && bodySize < m_result.expected && !isEncoded(reply))
        m_result.status = Status::Incomplete; // whatever error the end of the connection gave
    else if (error != QNetworkReply::NoError && !(m_result.httpStatus > 0 && isStatusError(error)))
        m_result.status = Status::Failed;
    else if (m_result.httpStatus < 200 || m_result.httpStatus > 299)
        m_result.status = Status::HttpError;
    else
        m_result.status = Status::Success;
}

void HttpClient::abortReply(DownloadResult::Status reason)
{
    if (!m_reply || m_reply->isFinished())
        return;
    if (m_abortReason == DownloadResult::Status::None)
        m_abortReason = reason;
    m_reply->abort();
}

QByteArray HttpClient::getBinary2(const QString &url, const QString &referer, QString &location_url)
{
    return fetch(url, referer, location_url, {});
}

QByteArray HttpClient::getPart(const QString &url, qint64 from, const QByteArray &ifModifiedSince,
    QString &location_url)
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (from >= 0) {
        headers.append(std::pair<QByteArray, QByteArray>("Range", "bytes=" + QByteArray::number(from) + '-'));
        // Offsets count the file's own bytes: no compression.
        headers.append(std::pair<QByteArray, QByteArray>("Accept-Encoding", "identity"));
    }
    if (!ifModifiedSince.isEmpty())
        headers.append(std::pair<QByteArray, QByteArray>("If-Modified-Since", ifModifiedSince));
    return fetch(url, QString(), location_url, headers);
}

QByteArray HttpClient::fetch(const QString &url, const QString &referer, QString &location_url,
    const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    location_url.clear();
    if (m_reply)
        return QByteArray(); // one request at a time
    m_result = DownloadResult{};
    m_result.status = DownloadResult::Status::Failed;
    m_last_error.clear();
    static const Regex address(AddressPattern, Regex::IgnoreCase);
    const QList<Regex::Match> parts = address.execute(url);
    if (parts.isEmpty()) {
        m_last_error = QStringLiteral("not an address");
        return QByteArray();
    }
    const QStringList &g = parts.first().groups;
    const QString scheme = g.value(1).toLower();
    const QString host = g.value(2);
    const int port = g.value(3).isEmpty() ? defaultPort(scheme) : g.value(3).mid(1).toInt();
    const QString path = g.value(4);
    const QString fragment = g.value(5);

    if (scheme == QLatin1String("file")) {
        // Host, path and fragment name the file; three slashes mean an absolute path here.
        const bool absolute = url.mid(scheme.size() + 1).startsWith(QLatin1String("///"));
        // A relative name is relative to the working folder, like every path of the program.
        const QString name = host + path + fragment;
        QFile file(absolute ? QStringLiteral("/") + name
                            : QDir(m_workdir.isEmpty() ? QStringLiteral(".") : m_workdir).filePath(name));
        if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
            m_last_error = QStringLiteral("cannot read ") + file.fileName();
            return QByteArray();
        }
        location_url = url;
        const QByteArray bytes = file.read(m_limits.maxBody + 1);
        m_result.received = bytes.size();
        if (bytes.size() > m_limits.maxBody) {
            m_result.status = DownloadResult::Status::TooLarge;
            return QByteArray();
        }
        m_result.status = file.error() == QFileDevice::NoError ? DownloadResult::Status::Success
                                                               : DownloadResult::Status::Failed;
        return m_result.ok() ? bytes : QByteArray();
    }

    const bool secure = scheme == QLatin1String("https") || scheme == QLatin1String("shttp");
    // Every scheme is spoken as HTTP; the port is written out unless it is the usual one.
    const bool usualPort = port == (secure ? 443 : 80);
    const QString target = (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + host
        + (usualPort ? QString() : QLatin1Char(':') + QString::number(port))
        + (path.isEmpty() ? QStringLiteral("/") : path);
    QNetworkRequest request{QUrl(target, QUrl::TolerantMode)};
    if (!referer.isEmpty())
        request.setRawHeader("Referer", referer.toUtf8());
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    const QByteArray body = perform(request, nullptr, &location_url);
    location_url += fragment;
    return m_result.ok() ? body : QByteArray();
}

QString HttpClient::get2(const QString &url, const QString &referer, QString &location_url, QString &nkf_option)
{
    nkf_option = QStringLiteral("s");
    m_last_bytes.clear();
    m_last_bytes = getBinary2(url, referer, location_url);
    if (!m_result.ok())
        return QString(); // html.txt keeps the last page that arrived whole
    const QString text = PageDecoder::decodePage(m_last_bytes);

    // "html.txt" always holds the text of the last page fetched, replaced whole like the other
    // copies the next download makes again.
    const WorkFolder work(m_workdir);
    QByteArray bytes = Cp932::encode(text);
    bytes += "\r\n";
    work.writeBytes(work.path() + QStringLiteral("/html.txt"), bytes, LineFile::Sync::Cached);
    return text;
}

QString HttpClient::post(const QString &host, const QString &object, const QString &referer, const QString &data)
{
    if (host.isEmpty())
        return postTo(QString(), referer, data);
    // Port 80 unless the host names its own.
    const QString authority = host.contains(QLatin1Char(':')) ? host : host + QStringLiteral(":80");
    return postTo(QStringLiteral("http://") + authority + object, referer, data);
}

QString HttpClient::postTo(const QString &url, const QString &referer, const QString &data)
{
    const QByteArray body = postBytes(url, referer, Cp932::encode(data));
    // A posting error page is an answer like any other; a cut-off or failed one is not.
    return body.isEmpty() ? QString() : Cp932::decode(body);
}

QByteArray HttpClient::postBytes(const QString &url, const QString &referer, const QByteArray &form, QString *finalUrl)
{
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    const QString scheme = request.url().scheme();
    if (!request.url().isValid() || request.url().host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_result = DownloadResult{};
        m_result.status = DownloadResult::Status::Failed;
        return QByteArray();
    }
    if (!referer.isEmpty())
        request.setRawHeader("Referer", referer.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = perform(request, &form, finalUrl);
    const bool answered = m_result.status == DownloadResult::Status::Success
        || m_result.status == DownloadResult::Status::HttpError;
    return answered ? body : QByteArray();
}

void HttpClient::dropCookies(const QString &url, const QList<QByteArray> &names)
{
    if (!m_nam)
        return;
    QNetworkCookieJar *jar = m_nam->cookieJar();
    for (const QNetworkCookie &cookie : jar->cookiesForUrl(QUrl(url))) {
        if (names.contains(cookie.name()))
            jar->deleteCookie(cookie);
    }
}

QString HttpClient::lastError() const
{
    if (!m_last_error.isEmpty() || m_result.ok())
        return m_last_error;
    switch (m_result.status) {
    case DownloadResult::Status::HttpError:
        return QStringLiteral("HTTP status %1").arg(m_result.httpStatus);
    case DownloadResult::Status::Incomplete:
        return QStringLiteral("the reply ended before its Content-Length");
    case DownloadResult::Status::TimedOut:
        return QStringLiteral("timed out");
    case DownloadResult::Status::Cancelled:
        return QStringLiteral("given up");
    case DownloadResult::Status::TooLarge:
        return QStringLiteral("the reply is too large");
    default:
        return QStringLiteral("failed");
    }
}

float HttpClient::getProgress() const
{
    if (m_expected <= 0)
        return 0.0f;
    return float(m_received) / float(m_expected);
}

void HttpClient::abort()
{
    abortReply(DownloadResult::Status::Cancelled);
}
