/*
 * Builds the POST requests for replying and for starting a thread. Each method first maps the
 * given address to the current domain with FiveChService::currentAddress and splits it with
 * addressPieces. It then fills the bbs.cgi URL, the referer and the form fields, in the order they
 * are sent.
 */
#include "post/FiveChPostForm.h"

#include "board/FiveChService.h"

#include <QStringList>

FiveChPostForm::FiveChPostForm(Clock clock)
    : PostForm(std::move(clock))
{
}

bool FiveChPostForm::reply(const PostInput &input, PostRequest &out, QString &failure) const
{
    // https:, "", host, test, read.cgi, board, key (an old domain's address moved to today's)
    QStringList pieces;
    // A thread address needs seven pieces, with the board at index 5 and the thread key at index
    // 6; when the split fails, the failure text is passed on and false is returned.
    if (!addressPieces(FiveChService::currentAddress(input.url), 7, pieces, failure))
        return false;
    const QString board = pieces[5];
    const QString key = pieces[6];
    out.url = origin(pieces) + QStringLiteral("/test/bbs.cgi");
    out.referer = origin(pieces) + QStringLiteral("/test/read.cgi/") + board + QLatin1Char('/') + key + QLatin1Char('/');
    // The time field lags the clock by TimeLead through timeBefore, and the submit field carries
    // the reply button's label.
    out.fields = { { QStringLiteral("FROM"), input.name }, { QStringLiteral("mail"), input.mail },
        { QStringLiteral("MESSAGE"), input.message }, { QStringLiteral("bbs"), board }, { QStringLiteral("key"), key },
        { QStringLiteral("time"), timeBefore(TimeLead) }, { QStringLiteral("submit"), QStringLiteral("書き込む") } };
    return true;
}

bool FiveChPostForm::newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const
{
    // No board page is fetched for this service, so http goes unused.
    Q_UNUSED(http);
    QStringList pieces;
    // A board address needs only four pieces, with the board name at index 3.
    if (!addressPieces(FiveChService::currentAddress(input.url), 4, pieces, failure))
        return false;
    const QString board = pieces[3];
    out.url = origin(pieces) + QStringLiteral("/test/bbs.cgi");
    out.referer = origin(pieces) + QLatin1Char('/') + board + QLatin1Char('/');
    out.fields = { { QStringLiteral("subject"), input.subject }, { QStringLiteral("FROM"), input.name },
        { QStringLiteral("mail"), input.mail }, { QStringLiteral("MESSAGE"), input.message },
        { QStringLiteral("bbs"), board }, { QStringLiteral("time"), timeBefore(TimeLead) },
        { QStringLiteral("submit"), QStringLiteral("新規スレッド作成") } };
    return true;
}
