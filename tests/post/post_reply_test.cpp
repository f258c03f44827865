/*
 * Checks how a board's answer page, its status code and a separate result code are judged as no
 * answer, confirmation, success or error. Also checks that the spoken error puts the reason first
 * and leaves out the poster's own name, mail and message.
 */
#include <gtest/gtest.h>

#include "base/qt_print.h"
#include "post/PostReply.h"

namespace {

// Wraps a title and body in a minimal HTML page like a board's answer.
QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body>\n") + body
        + QStringLiteral("</body></html>");
}

// The user's own name, mail and message, passed to judge so it can leave their echo out of what is
// spoken.
const QStringList Own = { QStringLiteral("名無し"), QStringLiteral("sage"), QStringLiteral("一行目の文\n二行目の文") };
// The board's echo of those fields, appended after the error reason in the cases below.
const QString Echo = QStringLiteral("名前： 名無し<br>E-mail： sage<br>内容：<br>一行目の文<br>二行目の文<br><hr>掲示板に戻る<br>");

TEST(PostReplyTest, KindOfEachAnswer)
{
    using Kind = PostReply::Kind;
    struct Case {
        const char *what;
        QString page;
        QByteArray chx;
        int status;
        Kind kind;
    };
    // An error result code or a non-200 status outweighs a confirmation title or a plain page. A
    // ＠2ch title is a confirmation only when a submit button is present. A status of 0 with no
    // page means no answer.
    const Case cases[] = {
        { "nothing came back", QString(), {}, 0, Kind::NoAnswer },
        { "only white space", QStringLiteral(" \r\n"), {}, 200, Kind::NoAnswer },
        { "confirmation", page(QStringLiteral("■ 書き込み確認 ■"), QStringLiteral("<form></form>")), "0000 Confirmation", 200, Kind::Confirmation },
        { "new-thread check", page(QStringLiteral("＠2ch掲示板"), QStringLiteral("<input type=submit value=\"OK\" name=\"submit\">")), {}, 200, Kind::Confirmation },
        { "＠2ch title without a button", page(QStringLiteral("＠2ch掲示板"), QStringLiteral("ok")), {}, 200, Kind::Success },
        { "success", page(QStringLiteral("書きこみました。"), QStringLiteral("書きこみが終わりました。")), {}, 200, Kind::Success },
        { "full-width error", page(QStringLiteral("ＥＲＲＯＲ！"), QStringLiteral("<b>ＥＲＲＯＲ：本文がありません！</b>")), {}, 200, Kind::Error },
        { "bold error only", page(QStringLiteral("x"), QStringLiteral("<b>ERROR: 拒否</b>")), {}, 200, Kind::Error },
        { "code without error words", page(QStringLiteral("x"), QStringLiteral("y")), "E4000 Reject your post.", 200, Kind::Error },
        { "confirmation title with a refusal code", page(QStringLiteral("確認"), QStringLiteral("y")), "1941 Insufficient", 200, Kind::Error },
        { "error status", page(QStringLiteral("Not Found"), QStringLiteral("no such page")), {}, 404, Kind::Error },
        { "したらば success", page(QStringLiteral("書きこみました"), QStringLiteral("書きこみが終わりました。")), {}, 200, Kind::Success },
        { "したらば thread refusal", page(QStringLiteral("スレッド作成規制中"), QStringLiteral("しばらくお待ちください")), {}, 200, Kind::Error },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PostReply::judge(c.page, c.chx, c.status, Own).kind(), c.kind) << c.what;
}

TEST(PostReplyTest, ErrorReasonFirstWithoutTheUsersOwnText)
{
    struct Case {
        const char *what;
        QString page;
        QByteArray chx;
        QString spoken;
    };
    const Case cases[] = {
        { "bold reason, echo left out",
            page(QStringLiteral("ＥＲＲＯＲ！"), QStringLiteral("<font color=red><b>ＥＲＲＯＲ：本文がありません！</b></font><br><ul>") + Echo),
            {}, QStringLiteral("ＥＲＲＯＲ：本文がありません！掲示板に戻る") },
        { "wait error, not bold: title marks it",
            page(QStringLiteral("ＥＲＲＯＲ！"), QStringLiteral("<font>ERROR: Samba24:Caution 25 秒たたないと書けません。</font><br>") + Echo),
            {}, QStringLiteral("ERROR: Samba24:Caution 25 秒たたないと書けません。掲示板に戻る") },
        { "today's code in plain words",
            page(QStringLiteral("ERROR!!"), QStringLiteral("<b>ERROR: どんぐりを埋めました。</b><br>") + Echo),
            "1931 Your acorn is planted.",
            QStringLiteral("ERROR: どんぐりを埋めました。どんぐりを埋めました。芽が出るまで数分待ってから書き込んでください。掲示板に戻る") },
    };
    // All three pages are judged with status 200, so the kind comes from the page and the result
    // code alone.
    for (const Case &c : cases) {
        const PostReply reply = PostReply::judge(c.page, c.chx, 200, Own);
        EXPECT_EQ(reply.spoken(), c.spoken) << c.what;
        // Whatever the reason, the first line of the user's own message must never be spoken back.
        EXPECT_FALSE(reply.spoken().contains(QStringLiteral("一行目の文"))) << c.what;
    }
}

TEST(PostReplyTest, PlainTextDropsTagsAndReplacesReferences)
{
    // References are replaced in one pass: &amp;lt; becomes the literal &lt;, &nbsp; becomes a
    // space, and &reg; is dropped.
    EXPECT_EQ(PostReply::plainText(QStringLiteral("<b>a&gt;b</b>&lt;c&nbsp;&amp;lt;&quot;&reg;d")),
        QStringLiteral("a>b<c &lt;\"d"));
}

} // namespace
