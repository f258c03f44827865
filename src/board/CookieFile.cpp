#include "board/CookieFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSaveFile>

const QString CookieFile::FileName = QStringLiteral("cookie.txt");

namespace
{
constexpr qint64 MaxFileSize = 1024 * 1024;
}

CookieFile::CookieFile(const QString &path, QObject *parent)
    : QNetworkCookieJar(parent)
    , m_path(path)
{
    load();
}

void CookieFile::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> cookies;
    // One Set-Cookie line per cookie; its domain and path are written out, so none is guessed.
    for (const QByteArray &line : file.read(MaxFileSize).split('\n')) {
        for (const QNetworkCookie &cookie : QNetworkCookie::parseCookies(line.trimmed())) {
            if (cookie.domain().isEmpty() || (!cookie.isSessionCookie() && cookie.expirationDate() <= now))
                continue;
            cookies.append(cookie);
        }
    }
    setAllCookies(cookies);
}

bool CookieFile::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    const bool changed = QNetworkCookieJar::setCookiesFromUrl(cookies, url);
    if (changed)
        save();
    return changed;
}

bool CookieFile::deleteCookie(const QNetworkCookie &cookie)
{
    const bool deleted = QNetworkCookieJar::deleteCookie(cookie);
    if (deleted)
        save();
    return deleted;
}

void CookieFile::save()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray bytes;
    for (const QNetworkCookie &cookie : allCookies()) {
        if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
            continue;
        bytes += cookie.toRawForm(QNetworkCookie::Full);
        bytes += "\r\n";
    }
    // The temporary file is made the user's own before a byte of a cookie is written to it.
    // A link at the name is replaced, never written through.
    if (QFileInfo(m_path).isSymLink())
        QFile::remove(m_path);
    QSaveFile file(m_path);
    m_saved = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!m_saved)
        file.cancelWriting();
}
