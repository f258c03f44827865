// The read.pl page conversion on any text: it ends (converted or refused), never makes more
// messages than a thread can have, none from a page without "<dt>", and no field outgrows the page.
#include "board/MachiPageConverter.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

const char16_t *const Alphabet[] = { u"<dt>", u"<DT>", u"<dd>", u"<DD>", u"<br><br>", u"<BR><br>", u"<br>", u"1 ", u"2 ",
    u"5 ", u"32767 ", u"x ", u" ", u"名前：", u"投稿日：", u"：", u"<b>", u"<B>", u"</b>", u"</font>", u"</FONT>",
    u"<font color=\"#008800\">", u" <font color=#FF0000>", u"<a href=\"mailto:", u"sage", u"\">", u"</a>", u"</A>",
    u"<a href=\"x\" target=\"_blank\">", u"<A", u">", u" ID:", u" id:", u"AbCdEfGh", u"[ ", u"]", u"host.example.jp",
    u"2005/05/11(水) 13:34:22", u"&gt;&gt;1", u"&lt;", u"&amp;", u"\n", u"\xD83D", u"本文" };

void fail(const QString &page, const char *what)
{
    std::fprintf(stderr, "read.pl page conversion: %s\npage: %s\n", what, qPrintable(page));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fuzzText(data, size, Alphabet);
    const auto records = MachiPageConverter::convert(page);
    if (!records)
        return 0;
    if (records->size() > MachiPageConverter::MaxMessages)
        fail(page, "more messages than a thread can have");
    if (!records->isEmpty() && !page.contains(QLatin1String("<dt>")))
        fail(page, "messages from a page without <dt>");
    for (const MessageRecord &rec : *records) {
        if (rec.body.size() > page.size() || rec.name.size() > page.size())
            fail(page, "a field longer than the page");
    }
    return 0;
}
