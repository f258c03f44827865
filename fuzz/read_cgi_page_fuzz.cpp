// The read.cgi page converter on any text: every line it makes is one message of a thread file
// (five fields, one line feed), never more lines than a thread can have, and each line goes
// through the thread-file conversion.
#include "board/ReadCgiPageConverter.h"
#include "board/ThreadData.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Markup of both page styles (article and section blocks, and dl/dt/dd lists), numbers such as
// 32767 and 32768, CR, a lone surrogate and entities; fuzzText builds the page from these and the
// input bytes.
const char16_t *const Alphabet[] = { u"<article id=\"1\" class=\"post\">", u"</article>", u"<span class=\"postid\">",
    u"<span class=\"number\">", u"<div class=\"number\">", u"</span>", u"</div>", u"<span class=\"postusername\">",
    u"<span class=\"name\">", u"<div class=\"name\">", u"<b>", u"</b>", u"<a href=\"mailto:", u"\"", u">", u"</a>",
    u"<a href=\"/cdn-cgi/l/email-protection#", u"42", u"31", u"fF", u"<span class=\"date\">", u"<div class=\"date\">",
    u"<span class=\"uid\">", u"<section class=\"post-content\">", u"</section>", u"<div class=\"message\">",
    u"<div class=\"post-content\">", u"<span class=\"escaped\">", u"<span class=\"AA\">", u"<div class=\"post\" id=\"2\">",
    u"<dl>", u"</dl>", u"<dt>", u"<DT>", u"<dd>", u"<br>", u"<br><br>", u"：", u"1", u"2", u"9", u"32767", u"32768",
    u"99999", u" ", u"\n", u"\r", u"<>", u"<", u"NG NG", u"あぼーん", u"2026/03/10(火) 12:34:56.78", u"ID:AbCd12Ef0",
    u"<font color=green>", u"</font>", u"&amp;", u"&#9728;", u"\xD83D", u"本文" };

// Prints the page and its converted text before aborting, so the fuzzer records the input as a
// crash.
void fail(const QString &page, const QString &dat, const char *what)
{
    std::fprintf(stderr, "read.cgi page converter: %s\npage: %s\ndat: %s\n", what, qPrintable(page), qPrintable(dat));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fuzzText(data, size, Alphabet);
    const QString dat = ReadCgiPageConverter::toDat(page);
    // An empty result means the page gave no messages; there is nothing to check.
    if (dat.isEmpty())
        return 0;
    if (!dat.endsWith(u'\n'))
        fail(page, dat, "the last line has no line feed");
    if (dat.contains(u'\r'))
        fail(page, dat, "a carriage return");
    // Dropping the final line feed keeps split from adding an empty last line: "a<>b<>c<>d<>e\n"
    // gives one line, not two.
    const QStringList lines = dat.chopped(1).split(u'\n');
    if (lines.size() > ReadCgiPageConverter::MaxMessages)
        fail(page, dat, "more lines than a thread can have");
    for (const QString &line : lines) {
        // Five fields need exactly four "<>" separators, counted without overlap.
        if (line.count(QLatin1String("<>")) != 4)
            fail(page, dat, "a line without exactly five fields");
        // The result is not used; the call must only finish without a crash.
        ThreadData::convertDatLine(line);
    }
    return 0;
}
