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

// Thread keys of the two sample boards used in the tests.
const QString CookKey = QStringLiteral("1103000600");
const QString KantoKey = QStringLiteral("1116000600");
// The fixed clock for every post. 1797400000 − 45 = 1797399955 and − 60 = 1797399940 appear in the
// expected bodies.
constexpr qint64 Now = 1797400000;

// Renders the first request a post would send as "url referer", a newline, then the encoded body
// in the form's charset. On failure it returns the failure text, so a bad address compares against
// PostForm::BadUrl.
QByteArray firstBody(const PostInput &input)
{
    HttpClient http;
    const auto form = PostForm::forTarget(input, [] { return Now; });
    PostRequest request;
    QString failure;
    if (!form->firstRequest(input, http, request, failure))
        return failure.toUtf8();
    return request.url.toUtf8() + ' ' + request.referer.toUtf8() + '\n' + FormEncoder::body(request.fields, form->charset());
}

TEST(PostFormTest, FirstRequestPerService)
{
    struct Case {
        const char *what;
        PostInput input;
        QByteArray request;
    };
    // The time field differs by service. 2ch and the read.pl まちＢＢＳ send the thread key. 5ch sends
    // the clock less 45 s. したらば and today's まちＢＢＳ send the clock less 60 s.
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
        { "したらば reply: write.cgi of the thread, EUC-JP, the clock less 60 s",
            { QStringLiteral("http://jbbs.shitaraba.net/bbs/read.cgi/computer/12345/1700000001"), QStringLiteral("名"),
                QStringLiteral("sage"), QStringLiteral("本文\n２行目"), {}, false },
            "http://jbbs.shitaraba.net/bbs/write.cgi/computer/12345/1700000001/ "
            "http://jbbs.shitaraba.net/bbs/read.cgi/computer/12345/1700000001\n"
            "DIR=computer&BBS=12345&KEY=1700000001&TIME=1797399940&NAME=%CC%BE&MAIL=sage"
            "&MESSAGE=%CB%DC%CA%B8%0A%A3%B2%B9%D4%CC%DC&submit=%BD%F1%A4%AD%B9%FE%A4%E0" },
        { "したらば new thread: write.cgi …/new/",
            { QStringLiteral("http://jbbs.shitaraba.net/computer/12345/"), {}, {}, QStringLiteral("x"), QStringLiteral("題"), false },
            "http://jbbs.shitaraba.net/bbs/write.cgi/computer/12345/new/ http://jbbs.shitaraba.net/computer/12345/\n"
            "DIR=computer&BBS=12345&TIME=1797399940&SUBJECT=%C2%EA&NAME=&MAIL=&MESSAGE=x"
            "&submit=%BF%B7%B5%AC%A5%B9%A5%EC%A5%C3%A5%C9%BA%EE%C0%AE" },
        { "today's まちＢＢＳ reply to a read.cgi thread, whatever the category says",
            { QStringLiteral("https://kanto.machi.to/bbs/read.cgi/kanto/1116000600/"), QStringLiteral("名"), {}, QStringLiteral("x"), {}, false },
            "https://kanto.machi.to/bbs/write.cgi https://kanto.machi.to/bbs/read.cgi/kanto/1116000600/\n"
            "BBS=kanto&KEY=1116000600&TIME=1797399940&NAME=%96%BC&MAIL=&MESSAGE=x&submit=%8F%91%82%AB%8D%9E%82%DE" },
        { "today's まちＢＢＳ new thread: no board page asked",
            { QStringLiteral("https://kanto.machi.to/kanto/"), {}, {}, QStringLiteral("x"), QStringLiteral("題"), false },
            "https://kanto.machi.to/bbs/write.cgi https://kanto.machi.to/kanto/\n"
            "BBS=kanto&TIME=1797399940&SUBJECT=%91%E8&NAME=&MAIL=&MESSAGE=x&submit=%90V%8BK%8F%91%82%AB%8D%9E%82%DD" },
        { "2ch address too short", { QStringLiteral("http://h.test/test/read.cgi/cook"), {}, {}, QStringLiteral("x"), {}, false },
            PostForm::BadUrl.toUtf8() },
        { "today's まちＢＢＳ address without a key", { QStringLiteral("http://kanto.machi.to/bbs/read.cgi/kanto/"), {}, {}, QStringLiteral("x"), {}, false },
            PostForm::BadUrl.toUtf8() },
        { "したらば address without a key", { QStringLiteral("http://jbbs.shitaraba.net/bbs/read.cgi/computer/12345/"), {}, {}, QStringLiteral("x"), {}, false },
            PostForm::BadUrl.toUtf8() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstBody(c.input), c.request) << c.what;
}

// Runs against the sample service. Each test gets its own temporary working folder, where the
// client keeps its cookie file.
class PosterTest : public SampleBbsSuite {
protected:
    QTemporaryDir work;
    std::unique_ptr<HttpClient> http;

    void SetUp() override
    {
        SampleBbsSuite::SetUp();
        // If the base setup failed, no client is made and the test stops at its first assertion.
        if (HasFatalFailure())
            return;
        newClient();
    }

    // A client as a new run of the program makes it, on the same working folder; through the
    // sample service as the proxy, the services' own hosts reach it.
    void newClient(bool proxy = false)
    {
        // A new client on the same folder stands for a new run of the program and reads the
        // cookies the previous one saved.
        http = std::make_unique<HttpClient>(work.path());
        http->initialize(QStringLiteral("Monazilla/1.00 test"),
            proxy ? QStringLiteral("127.0.0.1:%1").arg(s_bbs->port()) : QString(), 5000, 5000, 5000);
    }

    // The Poster sees a clock that always returns now, so the time fields are predictable.
    bool post(const PostInput &input, QString &result, qint64 now = Now)
    {
        Poster poster(*http, [now] { return now; });
        return poster.post(input, result);
    }

    // A reply to the cook thread with a fixed name and "sage" as mail.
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
    // The message's line break is stored in the thread as " <br> ".
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/cook/dat/") + CookKey + QStringLiteral(".dat")).body.contains(
        Cp932::encode(QStringLiteral("返信の本文です <br> ２行目"))));

    QFile cookies(work.filePath(CookieFile::FileName));
    ASSERT_TRUE(cookies.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cookies.readAll().contains("sample_ok=1"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cookies.fileName()).constData(), &st), 0);
    // The cookie file must be readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With the saved cookie, the next run posts straight to bbs.cgi without a confirmation round
    // or feature field.
    newClient();
    ASSERT_TRUE(post(reply(QStringLiteral("二度目")), result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->lastRequest().contains("Request: /test/bbs.cgi\n"));
    EXPECT_FALSE(s_bbs->lastPostBody().contains("feature"));
}

TEST_F(PosterTest, OneRetryAfterACookieError)
{
    QString result;
    ASSERT_TRUE(post(reply(QStringLiteral("一度目")), result)) << result.toStdString();
    // From here the service answers posts under /test/ with a cookie error. The next post must
    // still succeed by retrying.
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
    // A new 2ch thread goes to subbbs.cgi, and its title then shows in the board's subject list.
    EXPECT_TRUE(s_bbs->lastRequest().contains("Request: /test/subbbs.cgi"));
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/cook/subject.txt")).body.contains(Cp932::encode(QStringLiteral("新しい料理スレ"))));

    const PostInput machi { s_bbs->url(QStringLiteral("/kanto/")), {}, {}, QStringLiteral("まちの本文"), QStringLiteral("まちの新スレ"), true };
    ASSERT_TRUE(post(machi, result)) << result.toStdString();
    // The まちＢＢＳ new-thread body starts with its submit label, the board and the subject, in that
    // order.
    EXPECT_TRUE(s_bbs->lastPostBody().startsWith("submit=%90V%8BK%8F%91%82%AB%8D%9E%82%DD&BBS=kanto&SUBJECT="));
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/kanto/subject.txt")).body.contains(Cp932::encode(QStringLiteral("まちの新スレ"))));

    const PostInput machiReply { s_bbs->url(QStringLiteral("/bbs/read.pl?BBS=kanto&KEY=") + KantoKey), {}, {},
        QStringLiteral("まちへの返信"), {}, true };
    ASSERT_TRUE(post(machiReply, result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->get(QStringLiteral("/bbs/read.pl?BBS=kanto&KEY=") + KantoKey).body.contains(
        Cp932::encode(QStringLiteral("まちへの返信"))));
}

// したらば and today's まちＢＢＳ take posts at their own write.cgi; accepted posts are in the next
// rawmode / offlaw download.
TEST_F(PosterTest, ShitarabaAndTodaysMachiWriteCgi)
{
    // Through the sample service as a proxy, the real hosts below are answered by it. This is why
    // the request lines carry absolute URLs.
    newClient(true);
    const QString jbbs = QStringLiteral("http://jbbs.shitaraba.net/");
    const QString machi = QStringLiteral("http://kanto.machi.to/");
    // Checks whether the page the sample service serves at path contains the given bytes.
    const auto has = [](const QString &path, const QByteArray &bytes) {
        return s_bbs->get(path).body.contains(bytes);
    };
    QString result;
    ASSERT_TRUE(post({ jbbs + QStringLiteral("bbs/read.cgi/computer/12345/1700000001"), QStringLiteral("名無し"), {},
                         QStringLiteral("したらばへの返信"), {}, false },
        result)) << result.toStdString();
    EXPECT_EQ(result, Poster::Written);
    EXPECT_TRUE(s_bbs->lastRequest().contains("Request: http://jbbs.shitaraba.net/bbs/write.cgi/computer/12345/1700000001/\n"));
    // The name field is encoded in EUC-JP, and the time is the clock less 60 s.
    EXPECT_TRUE(s_bbs->lastPostBody().startsWith("DIR=computer&BBS=12345&KEY=1700000001&TIME=1797399940&NAME=%CC%BE"));
    EXPECT_TRUE(has(QStringLiteral("/bbs/rawmode.cgi/computer/12345/1700000001/9-"),
        QByteArray("\xA4\xB7\xA4\xBF\xA4\xE9\xA4\xD0"))); // したらば in EUC-JP

    ASSERT_TRUE(post({ jbbs + QStringLiteral("computer/12345/"), {}, {}, QStringLiteral("一番"), QStringLiteral("新スレ"), false },
        result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->lastRequest().contains("Request: http://jbbs.shitaraba.net/bbs/write.cgi/computer/12345/new/\n"));
    EXPECT_TRUE(has(QStringLiteral("/computer/12345/subject.txt"), QByteArray("\xBF\xB7\xA5\xB9\xA5\xEC"))); // 新スレ

    // Taken: the answer leaves write.cgi for the thread page, whatever that page holds (here the
    // poster's name in bold with an error word in it).
    ASSERT_TRUE(post({ machi + QStringLiteral("bbs/read.cgi/kanto/") + KantoKey + QLatin1Char('/'), QStringLiteral("エラー太郎"), {},
                         QStringLiteral("まちへの返信"), {}, false },
        result)) << result.toStdString();
    EXPECT_TRUE(s_bbs->lastPostBody().startsWith("BBS=kanto&KEY=" + KantoKey.toLatin1() + "&TIME=1797399940&"));
    EXPECT_TRUE(has(QStringLiteral("/bbs/offlaw.cgi/2/kanto/") + KantoKey + QLatin1Char('/'), Cp932::encode(QStringLiteral("まちへの返信"))));

    ASSERT_TRUE(post({ machi + QStringLiteral("kanto/"), {}, {}, QStringLiteral("本文"), QStringLiteral("まちの今のスレ"), false },
        result)) << result.toStdString();
    EXPECT_TRUE(has(QStringLiteral("/kanto/subject.txt"), Cp932::encode(QStringLiteral("まちの今のスレ"))));

    // Refusals: the page is an error page (したらば) or stays at write.cgi (まちＢＢＳ, a time in its future).
    EXPECT_FALSE(post({ jbbs + QStringLiteral("bbs/read.cgi/computer/12345/1700000001"), {}, {}, QStringLiteral(" "), {}, false }, result));
    // A message of a single space is refused by したらば as having no body, and the result carries
    // that reason.
    EXPECT_TRUE(result.contains(QStringLiteral("本文がありません"))) << result.toStdString();
    // A clock 100000 s ahead of the fixed time makes まちＢＢＳ refuse the post as having a bad time.
    EXPECT_FALSE(post({ machi + QStringLiteral("bbs/read.cgi/kanto/") + KantoKey + QLatin1Char('/'), {}, {},
                          QStringLiteral("未来の書き込み"), {}, false },
        result, Now + 100000));
    EXPECT_TRUE(result.startsWith(QStringLiteral("ＥＲＲＯＲ：時刻が不正です！"))) << result.toStdString();
}

TEST_F(PosterTest, FailuresAreSpokenNeverWritten)
{
    struct Case {
        const char *mode;
        QString message;
        QString startsWith;
    };
    // Each mode makes the sample service answer in its own way. Each answer must be reported as
    // failure text starting with the expected words, never as Written.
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
        // A message that is not blank must never appear in the failure text. A blank message is
        // skipped because a space would match any text.
        EXPECT_FALSE(c.message.trimmed().size() > 0 && result.contains(c.message)) << c.mode << ": " << result.toStdString();
    }
    QString result;
    // A new thread on a board that does not exist ends with NoBoardPage.
    EXPECT_FALSE(post({ s_bbs->url(QStringLiteral("/nosuchboard/")), {}, {}, QStringLiteral("x"), QStringLiteral("t"), false }, result));
    EXPECT_EQ(result, PostForm::NoBoardPage);
}

} // namespace
