/*
 * Picks the posting form for a target address and, in this base class, fills the 2ch-style bbs.cgi
 * form. forTarget resolves the address to a BoardService, as a thread for a reply or a board for a
 * new thread. It maps the service's type to a PostForm subclass and passes the clock to those that
 * use it. firstRequest then dispatches on whether a subject is given: reply builds the request
 * from the address alone, and newThread fetches the board page first for its time field. The
 * static helpers split addresses and report failures through the shared message strings.
 */
#include "post/PostForm.h"

#include "board/FiveChService.h"
#include "board/HttpClient.h"
#include "post/FiveChPostForm.h"
#include "post/HtmlForm.h"
#include "board/MachiService.h"
#include "board/ShitarabaService.h"
#include "post/MachiPostForm.h"
#include "post/MachiTodayPostForm.h"
#include "post/ShitarabaPostForm.h"

#include <QStringList>

const QString PostForm::BadUrl = QStringLiteral("内部エラー、URL指定が不正です。");
const QString PostForm::NoBoardPage = QStringLiteral("板トップページのダウンロードに失敗しました。");
const QString PostForm::NoThreadForm = QStringLiteral("この板ではスレ立てできません");

std::unique_ptr<PostForm> PostForm::forTarget(const PostInput &input, Clock clock)
{
    const std::unique_ptr<BoardService> service = input.subject.isEmpty()
        ? BoardService::forThread(input.url)
        : BoardService::forBoard(input.url, input.machi);
    const BoardService *s = service.get();
    // The casts are tried in this order and the first match wins. A service of none of these types
    // falls back to the 2ch-style base form.
    if (dynamic_cast<const MachiPageService *>(s))
        return std::make_unique<MachiPostForm>();
    if (dynamic_cast<const MachiService *>(s))
        return std::make_unique<MachiTodayPostForm>(std::move(clock));
    if (dynamic_cast<const ShitarabaService *>(s))
        return std::make_unique<ShitarabaPostForm>(std::move(clock));
    if (dynamic_cast<const FiveChService *>(s))
        return std::make_unique<FiveChPostForm>(std::move(clock));
    return std::make_unique<PostForm>();
}

FormEncoder::Charset PostForm::charsetOf(const PostInput &input)
{
    // The form is built only to read its charset and is then dropped, so no clock is passed.
    return forTarget(input, {})->charset();
}

PostForm::PostForm(Clock clock)
    : m_clock(std::move(clock))
{
}

QString PostForm::timeBefore(qint64 lead) const
{
    // For example, a clock at 1000 with lead 60 gives "940".
    return QString::number(m_clock() - lead);
}

bool PostForm::firstRequest(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const
{
    return input.subject.isEmpty() ? reply(input, out, failure) : newThread(input, http, out, failure);
}

QString PostForm::origin(const QStringList &pieces)
{
    return pieces.value(0) + QStringLiteral("//") + pieces.value(2);
}

bool PostForm::addressPieces(const QString &url, qsizetype count, QStringList &pieces, QString &failure)
{
    pieces = url.split(QLatin1Char('/'));
    if (pieces.size() >= count)
        return true;
    failure = BadUrl;
    return false;
}

bool PostForm::reply(const PostInput &input, PostRequest &out, QString &failure) const
{
    // http:, "", host, test, read.cgi, board, key
    QStringList pieces;
    if (!addressPieces(input.url, 7, pieces, failure))
        return false;
    const QString board = pieces[5];
    const QString key = pieces[6];
    out.url = origin(pieces) + QStringLiteral("/test/bbs.cgi");
    // The referer is the thread's short form, host/board/key/.
    out.referer = origin(pieces) + QLatin1Char('/') + board + QLatin1Char('/') + key + QLatin1Char('/');
    out.fields = { { QStringLiteral("submit"), QStringLiteral("上記全てを承諾して書き込む") },
        { QStringLiteral("bbs"), board }, { QStringLiteral("key"), key }, { QStringLiteral("FROM"), input.name },
        { QStringLiteral("mail"), input.mail }, { QStringLiteral("MESSAGE"), input.message },
        { QStringLiteral("hana"), QStringLiteral("mogera") }, { QStringLiteral("time"), key } };
    return true;
}

QString PostForm::boardTime(const QString &boardUrl, HttpClient &http, const QString &field, QString &failure)
{
    QString location;
    QString nkf;
    // The location and nkf outputs of get2 are not used here.
    const QString page = http.get2(boardUrl, QString(), location, nkf);
    if (page.isEmpty()) {
        failure = NoBoardPage;
        return QString();
    }
    const QString time = HtmlForm::lastInputValue(page, field);
    // failure is set only when there is no value. A page that downloaded but lacks the field means
    // the board offers no form for new threads.
    if (time.isEmpty())
        failure = NoThreadForm;
    return time;
}

bool PostForm::newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const
{
    // http:, "", host, board, ""
    const QStringList pieces = input.url.split(QLatin1Char('/'));
    if (pieces.size() < 4) {
        failure = BadUrl;
        return false;
    }
    const QString board = pieces[3];
    const QString time = boardTime(input.url, http, QStringLiteral("time"), failure);
    if (time.isEmpty())
        return false;
    out.url = origin(pieces) + QStringLiteral("/test/bbs.cgi");
    out.referer = origin(pieces) + QLatin1Char('/') + board + QLatin1Char('/');
    out.fields = { { QStringLiteral("submit"), QStringLiteral("新規スレッド作成") }, { QStringLiteral("bbs"), board },
        { QStringLiteral("FROM"), input.name }, { QStringLiteral("mail"), input.mail },
        { QStringLiteral("MESSAGE"), input.message }, { QStringLiteral("subject"), input.subject },
        { QStringLiteral("time"), time } };
    return true;
}
