// The numbered seven-field lines on any text: what parses has numbers rising above the one asked
// after, within range, and the records laid out by number keep message N at N.
#include "board/OfflawParser.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

const char16_t *const Alphabet[] = { u"<>", u"<", u">", u"\n", u"\r", u" ", u"1", u"2", u"3", u"0", u"9", u"32767",
    u"32768", u"99999", u"-1", u"名無しさん", u"sage", u"2026/03/10(火) 12:34:56", u" ID:ab12CD34", u"ID:", u"あぼーん",
    u"<a href=\"x\">", u"</a>", u"&gt;&gt;1", u"<br>", u"host.example.jp", u"<ERROR>", u"\xD83D", u"本文" };

void fail(const QString &text, const char *what)
{
    std::fprintf(stderr, "offlaw lines: %s\ntext: %s\n", what, qPrintable(text));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int after = size > 0 ? data[0] % 4 : 0;
    const QString text = fuzzText(data, size, Alphabet);
    const auto parsed = OfflawParser::parse(text, after);
    if (!parsed)
        return 0;
    int last = after;
    for (const OfflawParser::Message &m : *parsed) {
        if (m.number <= last || m.number > OfflawParser::MaxMessages)
            fail(text, "a number out of order or range");
        last = m.number;
    }
    QList<MessageRecord> records(after);
    OfflawParser::appendTo(records, *parsed);
    if (records.size() != last)
        fail(text, "records not laid out by number");
    for (const OfflawParser::Message &m : *parsed) {
        if (!(records.at(m.number - 1) == m.record))
            fail(text, "a message not at its number");
    }
    return 0;
}
