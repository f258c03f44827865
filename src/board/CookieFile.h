#pragma once

#include <QNetworkCookieJar>
#include <QString>

// The cookies services set, per domain, kept across runs in one file of the working folder that
// only the user may read (mode 0600), rewritten whole through a temporary file at every change.
// Session cookies are kept too: a service's posting confirmation is asked once, not every run.
class CookieFile final : public QNetworkCookieJar {
public:
    static const QString FileName; // "cookie.txt"

    // Reads the file at path (a missing or unreadable file: no cookies).
    explicit CookieFile(const QString &path, QObject *parent = nullptr);

    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

    // Whether the last rewrite succeeded.
    bool saved() const { return m_saved; }

private:
    void load();
    void save();

    QString m_path;
    bool m_saved = true;
};
