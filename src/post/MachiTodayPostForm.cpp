/*
 * Fills today's まちＢＢＳ form. Replies and new threads both post to the service's postUrl. TIME comes
 * from the clock less TimeLead rather than from a board page, so neither kind makes a request.
 * tookPost judges success by where the answer ended, because the service sends the poster away
 * from write.cgi when it takes a post.
 */
#include "post/MachiTodayPostForm.h"

#include "board/BoardService.h"

#include <QUrl>

bool MachiTodayPostForm::tookPost(const QString &finalUrl) const
{
    const QString path = QUrl(finalUrl).path();
    // An empty path, from an address that is not a URL or has no path, counts as not taken. For
    // example, ".../bbs/write.cgi" is not taken and ".../bbs/read.cgi/tokyo/1234/" is.
    return !path.isEmpty() && !path.endsWith(QLatin1String("/write.cgi"));
}

bool MachiTodayPostForm::reply(const PostInput &input, PostRequest &out, QString &failure) const
{
    // http:, "", host, bbs, read.cgi, board, key
    const QStringList pieces = input.url.split(QLatin1Char('/'));
    const std::unique_ptr<BoardService> service = BoardService::forThread(input.url);
    const QString board = pieces.value(5);
    const QString key = service->threadKey(input.url);
    // The address must have the form host/bbs/read.cgi/board/…, and it needs both a board piece
    // and a key that the service can find.
    if (pieces.value(3) != QLatin1String("bbs") || pieces.value(4) != QLatin1String("read.cgi") || board.isEmpty()
        || key.isEmpty()) {
        failure = BadUrl;
        return false;
    }
    out.url = service->postUrl();
    out.referer = input.url;
    out.fields = { { QStringLiteral("BBS"), board }, { QStringLiteral("KEY"), key },
        { QStringLiteral("TIME"), timeBefore(TimeLead) }, { QStringLiteral("NAME"), input.name },
        { QStringLiteral("MAIL"), input.mail }, { QStringLiteral("MESSAGE"), input.message },
        { QStringLiteral("submit"), QStringLiteral("書き込む") } };
    return true;
}

bool MachiTodayPostForm::newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const
{
    Q_UNUSED(http);
    // http:, "", host, board, ""
    const QString board = input.url.split(QLatin1Char('/')).value(3);
    if (board.isEmpty()) {
        failure = BadUrl;
        return false;
    }
    const std::unique_ptr<BoardService> service = BoardService::forBoard(input.url, true);
    out.url = service->postUrl();
    out.referer = service->boardUrl();
    out.fields = { { QStringLiteral("BBS"), board }, { QStringLiteral("TIME"), timeBefore(TimeLead) },
        { QStringLiteral("SUBJECT"), input.subject }, { QStringLiteral("NAME"), input.name },
        { QStringLiteral("MAIL"), input.mail }, { QStringLiteral("MESSAGE"), input.message },
        { QStringLiteral("submit"), QStringLiteral("新規書き込み") } };
    return true;
}
