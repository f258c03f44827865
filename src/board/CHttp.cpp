#include "board/CHttp.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "base/Cp932.h"
#include "base/Regex.h"
#include "board/PageDecoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 ChunkSize = 10240;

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

// A Content-Length that is not a number counts as absent.
qint32 contentLength(const QNetworkReply *reply)
{
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && length > 0 ? qint32(qMin<qint64>(length, CHttp::MaxBody)) : 0;
}
} // namespace

CHttp::CHttp(const QString &workdir) : m_workdir(workdir) {}

CHttp::~CHttp() = default;

void CHttp::InitInstance(const QString &useragent, const QString &proxy, int con_tout, int recv_tout,
                         int send_tout)
{
    // Only stored; they take effect at the next request.
    m_useragent = useragent;
    m_proxy = proxy;
    m_con_tout = con_tout;
    m_recv_tout = recv_tout;
    m_send_tout = send_tout;
}

void CHttp::applyProxy(const QString &url)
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

QByteArray CHttp::perform(QNetworkRequest &request, const QByteArray *postBody, QString *location)
{
    m_answered = false;
    if (m_reply)
        return QByteArray(); // one request at a time
    if (!m_nam)
        m_nam = std::make_unique<QNetworkAccessManager>();
    applyProxy(request.url().toString());

    request.setHeader(QNetworkRequest::UserAgentHeader, m_useragent);
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(qMax(1, postBody ? qMax(m_recv_tout, m_send_tout) : m_recv_tout));

    m_downloading = true;
    m_expected = 0;
    m_received = 0;
    QByteArray body;

    QNetworkReply *reply = postBody ? m_nam->post(request, *postBody) : m_nam->get(request);
    m_reply = reply;

    QEventLoop loop;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    connectTimer.setInterval(qMax(1, m_con_tout));
    QObject::connect(&connectTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        connectTimer.stop();
        m_expected = contentLength(reply);
        if (m_expected > 0)
            body.reserve(m_expected);
    });
    auto drain = [&] {
        connectTimer.stop();
        while (reply->bytesAvailable() > 0 && body.size() < MaxBody) {
            body += reply->read(qMin<qint64>(ChunkSize, MaxBody - body.size()));
            m_received = qint32(body.size());
        }
        if (body.size() >= MaxBody && reply->isRunning())
            reply->abort(); // larger than any page or thread file: cut off here
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectTimer.start();
    if (!reply->isFinished())
        loop.exec(); // the user interface keeps running between chunks
    drain();

    if (location)
        *location = reply->url().toString();
    m_answered = reply->error() == QNetworkReply::NoError;
    // A redirect that never ends has no body worth returning.
    if (reply->error() == QNetworkReply::TooManyRedirectsError
        || reply->error() == QNetworkReply::InsecureRedirectError)
        body.clear();

    m_reply = nullptr;
    reply->deleteLater();
    m_downloading = false;
    m_expected = 0;
    m_received = 0;
    return body;
}

QByteArray CHttp::Get_Binary2(const QString &url, const QString &referer, QString &location_url)
{
    location_url.clear();
    static const Regex address(AddressPattern, Regex::IgnoreCase);
    const QList<Regex::Match> parts = address.execute(url);
    if (parts.isEmpty())
        return QByteArray();
    const QStringList &g = parts.first().groups;
    const QString scheme = g.value(1).toLower();
    const QString host = g.value(2);
    const int port = g.value(3).isEmpty() ? defaultPort(scheme) : g.value(3).mid(1).toInt();
    const QString path = g.value(4);
    const QString fragment = g.value(5);

    if (scheme == QLatin1String("file")) {
        // Host, path and fragment name the file; three slashes mean an absolute path here.
        const bool absolute = url.mid(scheme.size() + 1).startsWith(QLatin1String("///"));
        QFile file((absolute ? QStringLiteral("/") : QString()) + host + path + fragment);
        m_answered = false;
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return QByteArray();
        m_answered = true;
        location_url = url;
        return file.read(MaxBody);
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
    const QByteArray body = perform(request, nullptr, &location_url);
    location_url += fragment;
    return body;
}

QString CHttp::Get2(const QString &url, const QString &referer, QString &location_url, QString &nkf_option)
{
    nkf_option = QStringLiteral("s");
    m_last_bytes.clear();
    m_last_bytes = Get_Binary2(url, referer, location_url);
    const QString text = PageDecoder::decodePage(m_last_bytes);

    // "html.txt" always holds the text of the last page fetched.
    const QString htmlPath = QDir(m_workdir.isEmpty() ? QStringLiteral(".") : m_workdir)
                                 .filePath(QStringLiteral("html.txt"));
    // Rewritten in place, then cut to the new length: cheaper than removing the file and creating
    // it again. A link (which could lead out of the working folder) or anything but a plain file
    // is removed and a new file made instead.
    const QByteArray name = QFile::encodeName(htmlPath);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        if (fd >= 0)
            ::close(fd);
        QFile::remove(htmlPath);
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    QFile html;
    if (fd < 0 || !html.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return text;
    }
    html.write(Cp932::encode(text)); // apart from the line end: no copy of a whole page
    html.write("\r\n");
    html.resize(html.pos());
    return text;
}

QString CHttp::Post(const QString &host, const QString &object, const QString &referer, const QString &data)
{
    // Port 80 unless the host names its own.
    const QString authority = host.contains(QLatin1Char(':')) ? host : host + QStringLiteral(":80");
    QNetworkRequest request{QUrl(QStringLiteral("http://") + authority + object, QUrl::TolerantMode)};
    if (!request.url().isValid() || host.isEmpty())
        return QString();
    if (!referer.isEmpty())
        request.setRawHeader("Referer", referer.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = Cp932::encode(data);
    return Cp932::decode(perform(request, &body, nullptr));
}

float CHttp::Get_Progress() const
{
    if (m_expected <= 0)
        return 0.0f;
    return float(m_received) / float(m_expected);
}

void CHttp::Abort()
{
    if (m_reply)
        m_reply->abort();
}
