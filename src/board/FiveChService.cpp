#include "board/FiveChService.h"

#include <algorithm>
#include <iterator>

const QString FiveChService::CurrentDomain = QStringLiteral("5ch.io");

namespace
{

constexpr QLatin1StringView OldDomains[] = { QLatin1StringView("2ch.net"), QLatin1StringView("5ch.net") };
constexpr QLatin1StringView Domains[]
    = { QLatin1StringView("5ch.io"), QLatin1StringView("bbspink.com"), QLatin1StringView("2ch.net"),
          QLatin1StringView("5ch.net") };

QStringView withoutPort(QStringView host)
{
    const qsizetype colon = host.indexOf(u':');
    return colon < 0 ? host : host.left(colon);
}

// host is domain or one of its subdomains ("open2ch.net" is not on "2ch.net").
bool onDomain(QStringView host, QLatin1StringView domain)
{
    if (!host.endsWith(domain, Qt::CaseInsensitive))
        return false;
    return host.size() == domain.size() || host.at(host.size() - domain.size() - 1) == u'.';
}

template <size_t N>
bool onAnyDomain(QStringView host, const QLatin1StringView (&domains)[N])
{
    const QStringView name = withoutPort(host);
    return std::any_of(std::begin(domains), std::end(domains), [name](QLatin1StringView d) { return onDomain(name, d); });
}

} // namespace

bool FiveChService::servesHost(QStringView host)
{
    return onAnyDomain(host, Domains);
}

bool FiveChService::isOldHost(QStringView host)
{
    return onAnyDomain(host, OldDomains);
}

QString FiveChService::currentAddress(const QString &url)
{
    const qsizetype slashes = url.indexOf(QLatin1String("//"));
    if (slashes < 0)
        return url;
    const qsizetype hostAt = slashes + 2;
    qsizetype hostEnd = url.indexOf(QLatin1Char('/'), hostAt);
    if (hostEnd < 0)
        hostEnd = url.size();
    const QStringView host = QStringView(url).mid(hostAt, hostEnd - hostAt);
    const QStringView name = withoutPort(host);
    for (const QLatin1StringView domain : OldDomains) {
        if (!onDomain(name, domain))
            continue;
        // The service answers over https only; the port a stored address named is dropped with
        // the old domain.
        QString current = QStringLiteral("https://");
        current += name.left(name.size() - domain.size());
        current += CurrentDomain;
        current += QStringView(url).mid(hostEnd);
        return current;
    }
    return url;
}

QList<BoardService::PastLog> FiveChService::pastLogs(const QString &key) const
{
    // The folder is named by the key's first four digits (nine-digit keys too).
    return { PastLog { boardUrl() + QStringLiteral("oyster/") + key.left(4) + QLatin1Char('/') + key
                           + QStringLiteral(".dat"),
                 false },
        // "?v=pc": the whole page, not the shortened one some servers send readers they take for phones.
        PastLog { threadPrefix() + key + QStringLiteral("/?v=pc"), true } };
}
