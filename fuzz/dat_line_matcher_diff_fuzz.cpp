// The thread-line matcher against the regular expressions it stands for: on every text the date,
// the ID and the text with its links replaced must be what the expressions give. Texts are built
// mostly from the pieces the patterns care about, so the fuzzer reaches near-misses quickly; raw
// UTF-16 covers the rest.
#include "base/Regex.h"
#include "board/DatLineMatcher.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Lone surrogates and a pair included: the expressions never match across the first two.
const char16_t *const Alphabet[] = { u"0", u"1", u"9", u"/", u":", u" ", u"(", u")", u"木", u"ID:", u"id:",
    u"iD", u"<", u">", u"\"", u"<a href=\"", u"<A HREF=\"", u"</a>", u"</A>", u"a", u"x", u"&gt;", u"\r",
    u"\n", u"\xD83D", u"\xDE00", u"\xD83D\xDE00", u"2005/03/17", u" 12:34", u":56", u"(木)", u"(Wed)", u"ｷﾀ" };

QString firstGroup(const Regex &regex, const QString &text, int group)
{
    const QList<Regex::Match> found = regex.execute(text);
    return found.isEmpty() ? QString() : found.first().groups.value(group);
}

void fail(const QString &text, const char *what)
{
    std::fprintf(stderr, "dat line matcher differs (%s) on: %s\n", what, qPrintable(text));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Regex date(DatLineMatcher::DatePattern, Regex::IgnoreCase);
    static const Regex id(DatLineMatcher::IdPattern, Regex::IgnoreCase);
    static const Regex link(DatLineMatcher::LinkPattern, Regex::IgnoreCase | Regex::Global);
    const QString text = fuzzText(data, size, Alphabet);
    if (DatLineMatcher::date(text) != firstGroup(date, text, 0))
        fail(text, "date");
    if (DatLineMatcher::id(text) != firstGroup(id, text, 1))
        fail(text, "id");
    if (DatLineMatcher::replaceLinks(text) != link.replace(text, QStringLiteral("$1")))
        fail(text, "links");
    return 0;
}
