/*
 * Builds the opening request for したらば: a reply goes to the service's postUrl plus the thread key
 * and "/", a new thread to postUrl plus "new/". Both start out.fields with DIR and BBS from
 * boardFields, then append the time from timeBefore(TimeLead), the user's texts and a submit
 * field; an address that yields no board or key sets BadUrl.
 */
#include "post/ShitarabaPostForm.h"

#include "board/ShitarabaService.h"

bool ShitarabaPostForm::boardFields(const QString &board, QList<FormField> &fields)
{
    // E.g. "game/12345" gives DIR "game" and BBS "12345"; "game" alone leaves the number empty and
    // fails; parts after the second are ignored.
    const QString dir = board.section(QLatin1Char('/'), 0, 0);
    const QString number = board.section(QLatin1Char('/'), 1, 1);
    if (dir.isEmpty() || number.isEmpty())
        return false;
    // Assigning replaces whatever out.fields held, so callers append the rest with +=.
    fields = { { QStringLiteral("DIR"), dir }, { QStringLiteral("BBS"), number } };
    return true;
}

bool ShitarabaPostForm::reply(const PostInput &input, PostRequest &out, QString &failure) const
{
    const std::unique_ptr<BoardService> service = BoardService::forThread(input.url);
    const QString key = service->threadKey(input.url);
    const QString board = ShitarabaService::boardOfThread(input.url);
    // Short-circuit: with an empty key boardFields is not called and out.fields stays as it was.
    if (key.isEmpty() || !boardFields(board, out.fields)) {
        failure = BadUrl;
        return false;
    }
    out.url = service->postUrl() + key + QLatin1Char('/');
    out.referer = input.url;
    out.fields += { { QStringLiteral("KEY"), key }, { QStringLiteral("TIME"), timeBefore(TimeLead) },
        { QStringLiteral("NAME"), input.name }, { QStringLiteral("MAIL"), input.mail },
        { QStringLiteral("MESSAGE"), input.message }, { QStringLiteral("submit"), QStringLiteral("書き込む") } };
    return true;
}

bool ShitarabaPostForm::newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const
{
    Q_UNUSED(http);
    const QString board = ShitarabaService::boardOf(input.url);
    if (!boardFields(board, out.fields)) {
        failure = BadUrl;
        return false;
    }
    const std::unique_ptr<BoardService> service = BoardService::forBoard(input.url, false);
    out.url = service->postUrl() + QStringLiteral("new/");
    out.referer = service->boardUrl();
    out.fields += { { QStringLiteral("TIME"), timeBefore(TimeLead) }, { QStringLiteral("SUBJECT"), input.subject },
        { QStringLiteral("NAME"), input.name }, { QStringLiteral("MAIL"), input.mail },
        { QStringLiteral("MESSAGE"), input.message }, { QStringLiteral("submit"), QStringLiteral("新規スレッド作成") } };
    return true;
}
