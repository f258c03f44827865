// The judgement of a service's answer to a post, and the reading of its forms, on any text:
// an answer with text is never taken for "nothing came back", an error always has words to
// speak, and every form field read has a name.
#include "post/HtmlForm.h"
#include "post/PostReply.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

const char16_t *const Alphabet[] = { u"<title>", u"</title>", u"<b>", u"</b>", u"<TITLE>", u"確認", u"＠2ch掲示板",
    u"ＥＲＲＯＲ", u"ERROR: ", u"エラー", u"ｴﾗｰ", u"規制", u"書きこみました。", u"<br>", u"<hr>", u"<form action=",
    u"<FORM ACTION='../test/bbs.cgi?guid=ON'>", u"</form>", u"<input", u"<INPUT", u" type=", u"hidden", u"submit",
    u" name=", u" NAME=", u" value=", u"\"", u"'", u">", u"<", u"=", u" ", u"\t", u"　", u"\n", u"\r", u"&amp;",
    u"&lt;", u"&gt;", u"&quot;", u"&#9728;", u"<!--", u"-->", u"名前：", u"内容：", u"本文", u"time", u"feature",
    u"confirmed:ab", u"1797354385", u"<script>", u"</script>", u"\xD83D" };

void fail(const QString &page, const char *what)
{
    std::fprintf(stderr, "post reply: %s\npage: %s\n", what, qPrintable(page));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fuzzText(data, size, Alphabet);
    const QByteArray chx = size > 2 && data[1] % 4 == 0 ? QByteArray("E3000 Delete your cookie.") : QByteArray();
    const PostReply reply = PostReply::judge(page, chx, size > 3 ? 200 + data[2] % 4 * 100 : 0,
        { QStringLiteral("名前"), QStringLiteral("sage"), QStringLiteral("本文\n二行目") });
    if ((reply.kind() == PostReply::Kind::NoAnswer) != page.trimmed().isEmpty())
        fail(page, "an answer with text taken for no answer, or the reverse");
    if (reply.kind() == PostReply::Kind::Error && reply.spoken().isEmpty())
        fail(page, "an error without words");
    if (!chx.isEmpty() && !page.trimmed().isEmpty() && reply.kind() != PostReply::Kind::Error)
        fail(page, "a refusal code not taken for an error");
    for (const HtmlForm &form : HtmlForm::parse(page)) {
        for (const FormField &field : form.fields) {
            if (field.name.isEmpty())
                fail(page, "a form field without a name");
        }
    }
    HtmlForm::lastInputValue(page, QStringLiteral("time"));
    return 0;
}
