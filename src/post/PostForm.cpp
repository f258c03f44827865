#include "post/PostForm.h"

#include "board/FiveChService.h"
#include "board/HttpClient.h"
#include "post/FiveChPostForm.h"
#include "post/HtmlForm.h"
#include "post/MachiPostForm.h"

#include <QStringList>

const QString PostForm::BadUrl = QStringLiteral("内部エラー、URL指定が不正です。");
const QString PostForm::NoBoardPage = QStringLiteral("板トップページのダウンロードに失敗しました。");
const QString PostForm::NoThreadForm = QStringLiteral("この板ではスレ立てできません");

std::unique_ptr<PostForm> PostForm::forTarget(const QString &url, bool machi, Clock clock)
{
    if (machi)
        return std::make_unique<MachiPostForm>();
    if (FiveChService::servesHost(url.section(QLatin1Char('/'), 2, 2)))
        return std::make_unique<FiveChPostForm>(std::move(clock));
    return std::make_unique<PostForm>();
}

bool PostForm::firstRequest(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const
{
    return input.subject.isEmpty() ? reply(input, out, failure) : newThread(input, http, out, failure);
}

QString PostForm::origin(const QStringList &pieces)
{
    return pieces.value(0) + QStringLiteral("//") + pieces.value(2);
}

bool PostForm::reply(const PostInput &input, PostRequest &out, QString &failure) const
{
    // http:, "", host, test, read.cgi, board, key
    const QStringList pieces = input.url.split(QLatin1Char('/'));
    if (pieces.size() < 7) {
        failure = BadUrl;
        return false;
    }
    const QString board = pieces[5];
    const QString key = pieces[6];
    out.url = origin(pieces) + QStringLiteral("/test/bbs.cgi");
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
    const QString page = http.get2(boardUrl, QString(), location, nkf);
    if (page.isEmpty()) {
        failure = NoBoardPage;
        return QString();
    }
    const QString time = HtmlForm::lastInputValue(page, field);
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
