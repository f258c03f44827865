// The character-reference decoder on any text: it never grows the text, never makes a control
// character, and gives back exactly what escapeAmpersands wrote.
#include "base/EntityDecoder.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Named references in mixed case, numbers at and past the Unicode limit (10FFFF, 110000), a
// surrogate number, an overlong number and lone surrogates, so the decoder meets both valid and
// broken references.
const char16_t *const Alphabet[] = { u"&", u"#", u"x", u"X", u";", u"0", u"1", u"9", u"a", u"f", u"F", u"amp",
    u"lt", u"gt", u"quot", u"hearts", u"Alpha", u"fjlig", u"nGt", u"AMP", u"lT", u"Tab", u"NewLine", u"10FFFF",
    u"110000", u"D800", u"128512", u"99999999999", u"<br>", u"\xD83D", u"\xDE00", u"記号", u" " };

// Counts C0 units (below 0x20) and DEL with C1 (0x7F to 0x9F); for "\t&#10;" this gives 1, so a
// decode giving two controls fails the check below.
int controls(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) ? 1 : 0;
    return n;
}

void fail(const QString &text, const char *what)
{
    std::fprintf(stderr, "entity decoder: %s on: %s\n", what, qPrintable(text));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size, Alphabet);
    const QString decoded = EntityDecoder::decode(text);
    if (decoded.size() > text.size())
        fail(text, "grew");
    if (controls(decoded) > controls(text))
        fail(text, "made a control character");
    // With no '&', no reference can begin, so the text must come back unchanged.
    if (!text.contains(u'&') && decoded != text)
        fail(text, "changed text without references");
    // Round trip: escapeAmpersands followed by decode must give back the input exactly.
    if (EntityDecoder::decode(EntityDecoder::escapeAmpersands(text)) != text)
        fail(text, "escaped text came back different");
    return 0;
}
