/*
 * Fills the まちＢＢＳ posting form for write.cgi. A reply takes the board and thread key from the
 * read.pl address and makes no request. A new thread first downloads the board page through
 * boardTime to read its TIME field, so only newThread touches the network. Both kinds send their
 * fields in a fixed order, with TIME last.
 */
#include "post/MachiPostForm.h"

#include "base/Regex.h"

#include <QStringList>

bool MachiPostForm::reply(const PostInput &input, PostRequest &out, QString &failure) const
{
    // http:, "", host, bbs, read.pl?BBS=board&KEY=key
    const QStringList pieces = input.url.split(QLatin1Char('/'));
    // Group 1 is the board, everything up to "&KEY=". Group 2 is the key in digits and may be
    // empty. For example, "read.pl?BBS=tokyo&KEY=1234" gives "tokyo" and "1234".
    static const Regex readPl(QStringLiteral("^read\\.pl\\?BBS=(.*)&KEY=([0-9]*)$"), Regex::IgnoreCase);
    // An address with fewer than five pieces has no read.pl piece, and it is treated the same as
    // no match.
    const QList<Regex::Match> m = pieces.size() < 5 ? QList<Regex::Match>() : readPl.execute(pieces[4]);
    if (m.isEmpty()) {
        failure = BadUrl;
        return false;
    }
    const QString board = m.first().groups.value(1);
    const QString key = m.first().groups.value(2);
    out.url = origin(pieces) + QStringLiteral("/bbs/write.cgi?BBS=") + board + QStringLiteral("&KEY=") + key;
    out.referer = input.url;
    // TIME reuses the thread key, as the base PostForm reply does for its time field.
    out.fields = { { QStringLiteral("submit"), QStringLiteral("上記全てを承諾して書き込む") }, { QStringLiteral("BBS"), board },
        { QStringLiteral("KEY"), key }, { QStringLiteral("NAME"), input.name }, { QStringLiteral("MAIL"), input.mail },
        { QStringLiteral("MESSAGE"), input.message }, { QStringLiteral("TIME"), key } };
    return true;
}

bool MachiPostForm::newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const
{
    QStringList pieces;
    if (!addressPieces(input.url, 4, pieces, failure))
        return false;
    const QString board = pieces[3];
    const QString time = boardTime(input.url, http, QStringLiteral("TIME"), failure);
    if (time.isEmpty())
        return false;
    out.url = origin(pieces) + QStringLiteral("/bbs/write.cgi");
    out.referer = origin(pieces) + QLatin1Char('/') + board + QLatin1Char('/');
    out.fields = { { QStringLiteral("submit"), QStringLiteral("新規書き込み") }, { QStringLiteral("BBS"), board },
        { QStringLiteral("SUBJECT"), input.subject }, { QStringLiteral("NAME"), input.name },
        { QStringLiteral("MAIL"), input.mail }, { QStringLiteral("MESSAGE"), input.message },
        { QStringLiteral("TIME"), time } };
    return true;
}
