/*
 * Picks the service object for a board or thread address and builds that service's addresses from
 * the scheme, host and board fixed at construction. forBoard and forThread test hosts in a set
 * order and fall back to this base class, which speaks the 2ch layout; subclasses override the
 * virtual parts. The static currentAddress pair rewrites old addresses, and movedBoardUrl reads a
 * move from where a subject.txt request ended.
 */
#include "board/BoardService.h"

#include "board/FiveChService.h"
#include "board/MachiService.h"
#include "board/ShitarabaService.h"

#include <QStringList>

namespace
{

// Shared by subjectUrl and movedBoardUrl, so the address that is requested and the ending that is
// checked stay the same.
const QString SubjectFile = QStringLiteral("subject.txt");

// "https" for an address that starts with it, "http" for any other.
QString schemeOf(const QString &first_part)
{
    return first_part.compare(QLatin1String("https:"), Qt::CaseInsensitive) == 0 ? QStringLiteral("https")
                                                                                 : QStringLiteral("http");
}

// The host of "scheme://host/…" (port included); empty when there is none.
QStringView hostOf(QStringView url)
{
    // Called for every board of a list: the "//" is looked for by hand.
    qsizetype slashes = -1;
    // Stops one short of the end because each step reads a pair of characters.
    for (qsizetype i = 0; i + 1 < url.size(); ++i) {
        if (url[i] == u'/' && url[i + 1] == u'/') {
            slashes = i;
            break;
        }
    }
    if (slashes < 0)
        return {};
    const qsizetype start = slashes + 2;
    qsizetype end = start;
    while (end < url.size() && url[end] != u'/')
        ++end;
    return url.mid(start, end - start);
}

} // namespace

// Machi and Shitaraba hosts are tested before machi_category, so a まちＢＢＳ category board on
// machi.to still gets MachiService. FiveChService applies only outside such a category. Missing
// parts read as empty strings through value().
std::unique_ptr<BoardService> BoardService::forBoard(const QString &board_url, bool machi_category)
{
    // http:, "", host, board, ""
    const QStringList parts = board_url.split(QLatin1Char('/'));
    const QString scheme = schemeOf(parts.value(0));
    const QString host = parts.value(2);
    const QString board = parts.value(3);
    if (MachiService::servesHost(host))
        return std::make_unique<MachiService>(scheme, host, board);
    if (ShitarabaService::servesHost(host))
        return std::make_unique<ShitarabaService>(scheme, host, ShitarabaService::boardOf(board_url));
    if (machi_category)
        return std::make_unique<MachiPageService>(scheme, host, board);
    if (FiveChService::servesHost(host))
        return std::make_unique<FiveChService>(scheme, host, board);
    return std::make_unique<BoardService>(scheme, host, board);
}

std::unique_ptr<BoardService> BoardService::forThread(const QString &thread_url)
{
    const QStringList parts = thread_url.split(QLatin1Char('/'));
    const QString scheme = schemeOf(parts.value(0));
    const QString host = parts.value(2);
    // Any read.pl address goes to MachiPageService, whatever its host. The board is the text after
    // "BBS=" up to the next "&" or the end: "…/read.pl?BBS=abc&KEY=1" gives "abc". With no "BBS=",
    // the board is empty.
    if (thread_url.contains(QLatin1String("read.pl"), Qt::CaseInsensitive)) {
        const qsizetype at = thread_url.indexOf(QLatin1String("BBS="), 0, Qt::CaseInsensitive);
        const qsizetype end = thread_url.indexOf(QLatin1Char('&'), at);
        const QString board = at < 0 ? QString() : thread_url.mid(at + 4, end < 0 ? -1 : end - at - 4);
        return std::make_unique<MachiPageService>(scheme, host, board);
    }
    if (ShitarabaService::servesHost(host))
        return std::make_unique<ShitarabaService>(scheme, host, ShitarabaService::boardOfThread(thread_url));
    // http:, "", host, test (bbs on machi.to), read.cgi, board, key
    const QString board = parts.value(5);
    if (MachiService::servesHost(host))
        return std::make_unique<MachiService>(scheme, host, board);
    if (FiveChService::servesHost(host))
        return std::make_unique<FiveChService>(scheme, host, board);
    return std::make_unique<BoardService>(scheme, host, board);
}

// An address without a host counts as current. A machi.to address is current when rewriting leaves
// it as it is. Any other address is current unless its host is an old FiveCh one.
bool BoardService::isCurrentAddress(QStringView url)
{
    const QStringView host = hostOf(url);
    if (host.isEmpty())
        return true;
    if (MachiService::servesHost(host)) {
        const QString address = url.toString();
        return MachiService::currentAddress(address) == address;
    }
    return !FiveChService::isOldHost(host);
}

QString BoardService::currentAddress(const QString &url)
{
    if (isCurrentAddress(url))
        return url;
    // The host is known to be non-empty here and to be either a Machi host or an old FiveCh host,
    // so one of the two rewrites applies.
    return MachiService::servesHost(hostOf(url)) ? MachiService::currentAddress(url) : FiveChService::currentAddress(url);
}

BoardService::BoardService(const QString &scheme, const QString &host, const QString &board)
    : m_scheme(scheme)
    , m_host(host)
    , m_board(board)
{
}

QString BoardService::origin() const
{
    return m_scheme + QStringLiteral("://") + m_host;
}

QString BoardService::boardUrl() const
{
    return origin() + QLatin1Char('/') + m_board + QLatin1Char('/');
}

QString BoardService::subjectUrl() const
{
    return boardUrl() + SubjectFile;
}

QString BoardService::threadPrefix() const
{
    return origin() + QStringLiteral("/test/read.cgi/") + m_board + QLatin1Char('/');
}

QString BoardService::threadFileUrl(const QString &key) const
{
    return boardUrl() + QStringLiteral("dat/") + key + QStringLiteral(".dat");
}

QString BoardService::threadKey(const QString &thread_url) const
{
    // An address without "/" is returned whole; one ending in "/" gives an empty key.
    return thread_url.mid(thread_url.lastIndexOf(QLatin1Char('/')) + 1);
}

QList<BoardService::PastLog> BoardService::pastLogs(const QString &key) const
{
    Q_UNUSED(key);
    return {};
}

QString BoardService::numberedThreadUrl(const QString &key, int from) const
{
    Q_UNUSED(key);
    Q_UNUSED(from);
    return QString();
}

BoardService::NumberedAnswer BoardService::numberedAnswer(const DownloadResult &result, const QByteArray &body) const
{
    Q_UNUSED(result);
    Q_UNUSED(body);
    return NumberedAnswer::Messages;
}

QString BoardService::postUrl() const
{
    return origin() + QStringLiteral("/test/bbs.cgi");
}

QString BoardService::movedBoardUrl(const QString &final_url) const
{
    // Only the list itself, reached on another host or scheme, tells of a move; a redirect that
    // adds a query or lands on another page tells nothing.
    if (!final_url.endsWith(QLatin1Char('/') + SubjectFile))
        return QString();
    const QString board = final_url.chopped(SubjectFile.size());
    const qsizetype schemeEnd = board.indexOf(QLatin1String("://"));
    if (schemeEnd < 0 || hostOf(board).isEmpty())
        return QString();
    // The final address's scheme is lowered before it is compared. The host is compared regardless
    // of case. The path is not compared, so the same origin under another board path counts as no
    // move.
    const QString scheme = board.left(schemeEnd).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    const bool sameOrigin = scheme == m_scheme && hostOf(board).compare(m_host, Qt::CaseInsensitive) == 0;
    return sameOrigin ? QString() : board;
}
