/*
 * Builds the addresses of まちＢＢＳ boards. MachiService names threads by read.cgi addresses and
 * fetches them from offlaw.cgi, whole or from a given number on. MachiPageService keeps the
 * read.cgi post address but names threads by read.pl query addresses and has no thread file.
 * servesHost and currentAddress are static helpers that need no board.
 */
#include "board/MachiService.h"

namespace
{

const QLatin1StringView Domain("machi.to");

} // namespace

bool MachiService::servesHost(QStringView host)
{
    // The port is cut off before the domain test, so "tokyo.machi.to:8080" is tested as
    // "tokyo.machi.to".
    const qsizetype colon = host.indexOf(u':');
    const QStringView name = colon < 0 ? host : host.left(colon);
    if (!name.endsWith(Domain, Qt::CaseInsensitive))
        return false;
    // The name must be the domain itself or end in "." plus the domain: "tokyo.machi.to" passes,
    // "notmachi.to" does not.
    return name.size() == Domain.size() || name.at(name.size() - Domain.size() - 1) == u'.';
}

QString MachiService::currentAddress(const QString &url)
{
    // The value of name= in the query, up to the next "&".
    const auto value = [&url](QLatin1StringView name) {
        // Without a "?", q is -1 and the whole url is split. Names match in any case, so
        // "bbs=tokyo" is found too.
        const qsizetype q = url.indexOf(QLatin1Char('?'));
        for (const QString &pair : url.mid(q + 1).split(QLatin1Char('&'))) {
            if (pair.startsWith(name, Qt::CaseInsensitive) && pair.mid(name.size()).startsWith(QLatin1Char('=')))
                return pair.mid(name.size() + 1);
        }
        return QString();
    };
    const QString board = value(QLatin1StringView("BBS"));
    const QString key = value(QLatin1StringView("KEY"));
    const qsizetype path = url.indexOf(QLatin1String("/bbs/read.pl?"), 0, Qt::CaseInsensitive);
    if (board.isEmpty() || key.isEmpty() || path < 0)
        return url;
    return url.left(path) + QStringLiteral("/bbs/read.cgi/") + board + QLatin1Char('/') + key;
}

QString MachiService::threadPrefix() const
{
    return origin() + QStringLiteral("/bbs/read.cgi/") + m_board + QLatin1Char('/');
}

QString MachiService::threadFileUrl(const QString &key) const
{
    return origin() + QStringLiteral("/bbs/offlaw.cgi/2/") + m_board + QLatin1Char('/') + key + QLatin1Char('/');
}

QString MachiService::numberedThreadUrl(const QString &key, int from) const
{
    // Example: key "123", from 5 gives ".../offlaw.cgi/2/board/123/5-"; from 1 or less asks for
    // the whole thread.
    return from <= 1 ? threadFileUrl(key) : threadFileUrl(key) + QString::number(from) + QLatin1Char('-');
}

BoardService::NumberedAnswer MachiService::numberedAnswer(const DownloadResult &result, const QByteArray &body) const
{
    Q_UNUSED(result);
    // Only the body decides; the download result plays no part.
    return body.startsWith("<ERROR>") ? NumberedAnswer::Missing : NumberedAnswer::Messages;
}

QString MachiService::threadKey(const QString &thread_url) const
{
    // http:, "", host, bbs, read.cgi, board, key[, ""]
    return thread_url.split(QLatin1Char('/')).value(6);
}

QString MachiService::postUrl() const
{
    return origin() + QStringLiteral("/bbs/write.cgi");
}

QString MachiPageService::threadPrefix() const
{
    return origin() + QStringLiteral("/bbs/read.pl?BBS=") + m_board + QStringLiteral("&KEY=");
}

QString MachiPageService::threadFileUrl(const QString &key) const
{
    Q_UNUSED(key);
    return QString();
}

QString MachiPageService::threadKey(const QString &thread_url) const
{
    const qsizetype at = thread_url.indexOf(QLatin1String("&KEY="), 0, Qt::CaseInsensitive);
    // The key is all that follows "&KEY=" (5 characters), to the end of the address; the match is
    // in any case.
    return at < 0 ? QString() : thread_url.mid(at + 5);
}
