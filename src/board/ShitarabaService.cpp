/*
 * Builds したらば addresses and reads its replies. servesHost compares a host, with any port dropped,
 * against the two known names. boardOf and boardOfThread split an address at "/" and take
 * "DIR/NUMBER" from fixed segment positions, but only after isBoardPart accepts both parts. The
 * member methods join origin() and m_board into read.cgi, rawmode.cgi, read_archive.cgi and
 * write.cgi addresses. numberedAnswer tells messages from an archived or missing thread by the
 * reply's ERROR header alone.
 */
#include "board/ShitarabaService.h"

#include "board/DownloadResult.h"

#include <QStringList>

namespace
{

const QLatin1StringView Hosts[] = { QLatin1StringView("jbbs.shitaraba.net"), QLatin1StringView("jbbs.livedoor.jp") };

// DIR is a name, NUMBER digits; anything else names no board.
bool isBoardPart(const QString &dir, const QString &number)
{
    // "bbs" is refused because a thread address starts with "/bbs/read.cgi/", so such an address
    // is not taken for a board.
    if (dir.isEmpty() || number.isEmpty() || dir == QLatin1String("..") || dir == QLatin1String("bbs"))
        return false;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
    }
    for (const QChar c : dir) {
        // QChar::isLetterOrNumber also accepts non-ASCII letters, so the check below 0x80 keeps
        // DIR to ASCII letters, digits, "_" and "-".
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

} // namespace

bool ShitarabaService::servesHost(QStringView host)
{
    const qsizetype colon = host.indexOf(u':');
    // For example "jbbs.shitaraba.net:80" is compared as "jbbs.shitaraba.net".
    const QStringView name = colon < 0 ? host : host.first(colon);
    for (const QLatin1StringView known : Hosts) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ShitarabaService::boardOf(const QString &board_url)
{
    // http:, "", host, DIR, NUMBER, ""
    const QStringList parts = board_url.split(QLatin1Char('/'));
    const QString dir = parts.value(3);
    const QString number = parts.value(4);
    return isBoardPart(dir, number) ? dir + QLatin1Char('/') + number : QString();
}

QString ShitarabaService::boardOfThread(const QString &thread_url)
{
    // http:, "", host, bbs, read.cgi, DIR, NUMBER, KEY
    const QStringList parts = thread_url.split(QLatin1Char('/'));
    if (parts.value(3) != QLatin1String("bbs") || parts.value(4) != QLatin1String("read.cgi"))
        return QString();
    const QString dir = parts.value(5);
    const QString number = parts.value(6);
    return isBoardPart(dir, number) ? dir + QLatin1Char('/') + number : QString();
}

QString ShitarabaService::threadPrefix() const
{
    return origin() + QStringLiteral("/bbs/read.cgi/") + m_board + QLatin1Char('/');
}

QString ShitarabaService::threadFileUrl(const QString &key) const
{
    // Returns empty because threads here come as numbered lines rather than as a thread file.
    Q_UNUSED(key);
    return QString();
}

QString ShitarabaService::numberedThreadUrl(const QString &key, int from) const
{
    const QString all = origin() + QStringLiteral("/bbs/rawmode.cgi/") + m_board + QLatin1Char('/') + key + QLatin1Char('/');
    // With from at 1 or below, the whole thread is asked for. With from 5, the address ends in
    // "KEY/5-".
    return from <= 1 ? all : all + QString::number(from) + QLatin1Char('-');
}

QList<BoardService::PastLog> ShitarabaService::pastLogs(const QString &key) const
{
    return { PastLog { origin() + QStringLiteral("/bbs/read_archive.cgi/") + m_board + QLatin1Char('/') + key
                           + QLatin1Char('/'),
        true } };
}

QString ShitarabaService::postUrl() const
{
    return origin() + QStringLiteral("/bbs/write.cgi/") + m_board + QLatin1Char('/');
}

BoardService::NumberedAnswer ShitarabaService::numberedAnswer(const DownloadResult &result, const QByteArray &body) const
{
    Q_UNUSED(body);
    // Trimmed and uppercased so that spacing or case does not matter. Any other non-empty error
    // counts as a missing thread.
    const QByteArray error = result.header("ERROR").trimmed().toUpper();
    if (error.isEmpty())
        return NumberedAnswer::Messages;
    return error == "STORAGE IN" ? NumberedAnswer::Archived : NumberedAnswer::Missing;
}
