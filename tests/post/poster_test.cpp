// Posting against the sample service: the forms sent, the confirmation rounds, the results.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "base/Cp932.h"
#include "base/qt_print.h"
#include "board/CookieFile.h"
#include "board/HttpClient.h"
#include "post/FormEncoder.h"
#include "post/PostForm.h"
#include "post/Poster.h"
#include "support/SampleBbsSuite.h"

namespace {

const QString CookKey = QStringLiteral("1103000600");
const QString KantoKey = QStringLiteral("1116000600");
constexpr qint64 Now = 1797400000;

QByteArray firstBody(const PostInput &input)
{
    HttpClient http;
    const auto form = PostForm::forTarget(input.url, input.machi, [] { return Now; });
    PostRequest request;
    QString failure;
    if (!form->firstRequest(input, http, request, failure))
        return failure.toUtf8();
    return request.url.toUtf8() + ' ' + request.referer.toUtf8() + '\n' + FormEncoder::body(request.fields, form->charset());
}

TEST(PostFormTest, FirstRequestOfAReplyPerService)
{
    struct Case {
        const char *what;
        PostInput input;
        QByteArray request;
    };
    const Case cases[] = {
        { "2ch: the key as the time",
            { QStringLiteral("http://h.test/test/read.cgi/cook/1103000600/"), QStringLiteral("a b&c"), QStringLiteral("sage"),
                QStringLiteral("本文\n２行目"), {}, false },
            "http://h.test/test/bbs.cgi http://h.test/cook/1103000600/\n"
            "submit=%8F%E3%8BL%91S%82%C4%82%F0%8F%B3%91%F8%82%B5%82%C4%8F%91%82%AB%8D%9E%82%DE&bbs=cook&key=1103000600"
            "&FROM=a%20b%26c&mail=sage&MESSAGE=%96%7B%95%B6%0A%82Q%8Ds%96%DA&hana=mogera&time=1103000600" },
        { "today's 5ch: https, the clock less 45 s",
            { QStringLiteral("http://egg.5ch.net/test/read.cgi/softex/1765432100/"), {}, QStringLiteral("sage"),
                QStringLiteral("本文"), {}, false },
            "https://egg.5ch.io/test/bbs.cgi https://egg.5ch.io/test/read.cgi/softex/1765432100/\n"
            "FROM=&mail=sage&MESSAGE=%96%7B%95%B6&bbs=softex&key=1765432100&time=1797399955&submit=%8F%91%82%AB%8D%9E%82%DE" },
        { "まちＢＢＳ: write.cgi with the board and key",
            { QStringLiteral("http://m.test/bbs/read.pl?BBS=kanto&KEY=1116000600"), QStringLiteral("名"), {}, QStringLiteral("x"), {}, true },
            "http://m.test/bbs/write.cgi?BBS=kanto&KEY=1116000600 http://m.test/bbs/read.pl?BBS=kanto&KEY=1116000600\n"
            "submit=%8F%E3%8BL%91S%82%C4%82%F0%8F%B3%91%F8%82%B5%82%C4%8F%91%82%AB%8D%9E%82%DE&BBS=kanto&KEY=1116000600"
            "&NAME=%96%BC&MAIL=&MESSAGE=x&TIME=1116000600" },
        { "2ch address too short", { QStringLiteral("http://h.test/test/read.cgi/cook"), {}, {}, QStringLiteral("x"), {}, false },
            PostForm::BadUrl.toUtf8() },
        { "まちＢＢＳ address not read.pl", { QStringLiteral("http://m.test/bbs/read.cgi/kanto/1/"), {}, {}, QStringLiteral("x"), {}, true },
            PostForm::BadUrl.toUtf8() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstBody(c.input), c.request) << c.what;
}

class PosterTest : public SampleBbsSuite {
protected:
    QTemporaryDir work;
    std::unique_ptr<HttpClient> http;

    void SetUp() override
    {
        SampleBbsSuite::SetUp();
        if (HasFatalFailure())
            return;
        newClient();
    }

    // A client as a new run of the program makes it, on the same working folder.
    void newClient()
    {
        http = std::make_unique<HttpClient>(work.path());
        http->initialize(QStringLiteral("Monazilla/1.00 test"), QString(), 5000, 5000, 5000);
    }

    bool post(const PostInput &input, QString &result)
    {
        Poster poster(*http, [] { return Now; });
        return poster.post(input, result);
    }

    PostInput reply(const QString &message) const
    {
        return { s_bbs->url(QStringLiteral("/test/read.cgi/cook/") + CookKey + QLatin1Char('/')), QStringLiteral("テスト"),
            QStringLiteral("sage"), message, {}, false };
    }
};

TEST_F(PosterTest, ReplyAnswersTheConfirmationAndTheCookieServesTheNextRun)
{
    QString result;
    ASSERT_TRUE(post(reply(QStringLiteral("返信の本文です\n２行目")), result)) << result.toStdString();
    EXPECT_EQ(result, Poster::Written);
    // The confirmation form went back with its own hidden fields, to its own action.
    EXPECT_TRUE(s_bbs->lastRequest().contains("Request: /test/bbs.cgi?guid=ON"));
    EXPECT_TRUE(s_bbs->lastPostBody().contains("&feature=confirmed%3A"));
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/cook/dat/") + CookKey + QStringLiteral(".dat")).body.contains(
        Cp932::encode(QStringLiteral("返信の本文です <br> ２行目"))));

    QFile cookies(work.filePath(CookieFile::FileName));
    ASSERT_TRUE(cookies.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cookies.readAll().contains("sample_ok=1"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cookies.fileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    newClient();
    ASSERT_TRUE(post(reply(QStringLiteral("二度目")), result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->lastRequest().contains("Request: /test/bbs.cgi\n"));
    EXPECT_FALSE(s_bbs->lastPostBody().contains("feature"));
}

TEST_F(PosterTest, OneRetryAfterACookieError)
{
    QString result;
    ASSERT_TRUE(post(reply(QStringLiteral("一度目")), result)) << result.toStdString();
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("cookieerror"), QStringLiteral("/test/")));
    ASSERT_TRUE(post(reply(QStringLiteral("クッキーを捨てて二度目")), result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/cook/dat/") + CookKey + QStringLiteral(".dat")).body.contains(
        Cp932::encode(QStringLiteral("クッキーを捨てて二度目"))));
}

TEST_F(PosterTest, NewThreadsOnBothServices)
{
    QString result;
    const PostInput twoCh { s_bbs->url(QStringLiteral("/cook/")), {}, {}, QStringLiteral("一番乗り"), QStringLiteral("新しい料理スレ"), false };
    ASSERT_TRUE(post(twoCh, result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->lastRequest().contains("Request: /test/subbbs.cgi"));
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/cook/subject.txt")).body.contains(Cp932::encode(QStringLiteral("新しい料理スレ"))));

    const PostInput machi { s_bbs->url(QStringLiteral("/kanto/")), {}, {}, QStringLiteral("まちの本文"), QStringLiteral("まちの新スレ"), true };
    ASSERT_TRUE(post(machi, result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->lastPostBody().startsWith("submit=%90V%8BK%8F%91%82%AB%8D%9E%82%DD&BBS=kanto&SUBJECT="));
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/kanto/subject.txt")).body.contains(Cp932::encode(QStringLiteral("まちの新スレ"))));

    const PostInput machiReply { s_bbs->url(QStringLiteral("/bbs/read.pl?BBS=kanto&KEY=") + KantoKey), {}, {},
        QStringLiteral("まちへの返信"), {}, true };
    ASSERT_TRUE(post(machiReply, result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/bbs/read.pl?BBS=kanto&KEY=") + KantoKey).body.contains(
        Cp932::encode(QStringLiteral("まちへの返信"))));
}

TEST_F(PosterTest, FailuresAreSpokenNeverWritten)
{
    struct Case {
        const char *mode;
        QString message;
        QString startsWith;
    };
    const Case cases[] = {
        { "confirmloop", QStringLiteral("本文"), Poster::EndlessConfirm },
        { "empty", QStringLiteral("本文"), Poster::NoAnswer },
        { "wait", QStringLiteral("待ちの本文"), QStringLiteral("ERROR: Samba24:Caution 25 秒たたないと書けません。") },
        { "refuse", QStringLiteral("拒否の本文"), QStringLiteral("ERROR: 書き込みが拒否されました。") },
        { "normal", QStringLiteral(" "), QStringLiteral("ＥＲＲＯＲ：本文がありません！") },
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(s_bbs->setMode(QString::fromLatin1(c.mode), QStringLiteral("/test/")));
        QString result;
        EXPECT_FALSE(post(reply(c.message), result)) << c.mode;
        EXPECT_TRUE(result.startsWith(c.startsWith)) << c.mode << ": " << result.toStdString();
        EXPECT_FALSE(c.message.trimmed().size() > 0 && result.contains(c.message)) << c.mode << ": " << result.toStdString();
    }
    QString result;
    EXPECT_FALSE(post({ s_bbs->url(QStringLiteral("/nosuchboard/")), {}, {}, QStringLiteral("x"), QStringLiteral("t"), false }, result));
    EXPECT_EQ(result, PostForm::NoBoardPage);
}

} // namespace
