/*
 * Sends one post and follows the service's answers until the post is taken, refused or given up.
 * PostForm::forTarget picks the form, whose firstRequest builds the opening request. Each round
 * posts through the shared HttpClient, asks the form's tookPost about the returned address, and
 * otherwise lets PostReply::judge sort the page. A confirmation page is answered with the request
 * nextRound builds, at most MaxConfirmations times, and a cookiesToDrop error drops those cookies
 * and restarts from the first request once.
 */
#include "post/Poster.h"

#include "board/HttpClient.h"
#include "board/PageDecoder.h"
#include "post/HtmlForm.h"
#include "post/PostReply.h"

#include <QUrl>

const QString Poster::Written = QStringLiteral("書き込みました。");
const QString Poster::NoAnswer = QStringLiteral("書き込みに失敗しました。サーバーから応答がありませんでした。");
const QString Poster::EndlessConfirm = QStringLiteral("確認画面が繰り返し返されたため、書き込めませんでした。");

namespace
{

// Errors after which the service takes a post again once its cookie is dropped, and the cookies.
QList<QByteArray> cookiesToDrop(const QString &code)
{
    // An empty list marks the error as final; post() drops a non-empty list's cookies once and
    // starts over.
    if (code == QLatin1String("E3000") || code == QLatin1String("E3100"))
        return { "MonaTicket" };
    if (code == QLatin1String("1930"))
        return { "acorn" };
    return {};
}

} // namespace

Poster::Poster(HttpClient &http, PostForm::Clock clock)
    : m_http(http)
    , m_clock(std::move(clock))
{
}

PostRequest Poster::nextRound(const PostRequest &sent, const QString &page)
{
    const QList<HtmlForm> forms = HtmlForm::parse(page);
    const HtmlForm *chosen = nullptr;
    // The first form holding a field named submit, in any case, is answered, so earlier forms
    // without one are passed over.
    for (const HtmlForm &form : forms) {
        const bool hasSubmit = std::any_of(form.fields.begin(), form.fields.end(),
            [](const FormField &f) { return f.name.compare(QLatin1String("submit"), Qt::CaseInsensitive) == 0; });
        if (hasSubmit) {
            chosen = &form;
            break;
        }
    }
    // Returning sent unchanged makes post() send the same request again; the confirmation count
    // bounds that loop.
    if (!chosen)
        return sent;
    PostRequest next;
    const QUrl target = QUrl(sent.url).resolved(QUrl(chosen->action, QUrl::TolerantMode));
    const QString scheme = target.scheme();
    // Only a web address may take the post on; any other action is answered like a page
    // without a form.
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return sent;
    next.url = target.toString();
    next.referer = sent.url;
    // The page's fields come first and win on a shared name, e.g. page {MESSAGE, submit} and sent
    // {NAME, MESSAGE} give {MESSAGE, submit, NAME}.
    next.fields = chosen->fields;
    for (const FormField &field : sent.fields) {
        const bool repeated = std::any_of(next.fields.begin(), next.fields.end(),
            [&](const FormField &f) { return f.name == field.name; });
        if (!repeated)
            next.fields.append(field);
    }
    return next;
}

bool Poster::post(const PostInput &input, QString &result)
{
    const std::unique_ptr<PostForm> form = PostForm::forTarget(input, m_clock);
    PostRequest first;
    QString failure;
    if (!form->firstRequest(input, m_http, first, failure)) {
        result = failure;
        return false;
    }
    const QStringList own = { input.name, input.mail, input.message };
    PostRequest request = first;
    int confirmations = 0;
    bool retried = false;
    for (;;) {
        QString finalUrl;
        const QByteArray bytes = m_http.postBytes(
            request.url, request.referer, FormEncoder::body(request.fields, form->charset()), &finalUrl);
        const QString page = bytes.isEmpty() ? QString() : PageDecoder::decodePage(bytes);
        const DownloadResult &answer = m_http.lastResult();
        // The form's test of finalUrl settles success before the page is judged, but only for a
        // non-empty body with an ok result.
        if (!bytes.isEmpty() && answer.ok() && form->tookPost(finalUrl)) {
            result = Written;
            return true;
        }
        const PostReply reply = PostReply::judge(page, answer.header("X-Chx-Error"), answer.httpStatus, own);
        switch (reply.kind()) {
        case PostReply::Kind::NoAnswer:
            result = NoAnswer;
            return false;
        case PostReply::Kind::Success:
            result = Written;
            return true;
        case PostReply::Kind::Error: {
            const QList<QByteArray> drop = cookiesToDrop(reply.code());
            // retried keeps a second such error from looping, and clearing confirmations gives the
            // restarted post its full MaxConfirmations.
            if (!drop.isEmpty() && !retried) {
                // Once: the stale cookie is forgotten and the post starts again.
                retried = true;
                m_http.dropCookies(first.url, drop);
                request = first;
                confirmations = 0;
                continue;
            }
            result = reply.spoken();
            return false;
        }
        case PostReply::Kind::Confirmation:
            // Pre-increment: with MaxConfirmations 3, three pages are answered and the fourth ends
            // the post.
            if (++confirmations > MaxConfirmations) {
                result = EndlessConfirm;
                return false;
            }
            request = nextRound(request, page);
            break;
        }
    }
}
