// The subject-line matcher against the regular expression it stands for: on every line both must
// agree on accept/reject and on all five groups. Lines are built mostly from the characters the
// pattern cares about, so the fuzzer reaches near-misses quickly; raw UTF-16 covers the rest.
#include "base/Regex.h"
#include "board/SubjectLineMatcher.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// CR, LF, unpaired surrogates and a pair included: "." must refuse the first four.
const char16_t *const Alphabet[] = { u".", u"d", u"a", u"t", u"c", u"g", u"i", u"<", u">", u",", u"(", u")",
    u"（", u"）", u"0", u"1", u"9", u" ", u"x", u"D", u"\r", u"\n", u"\xD83D", u"\xDE00", u"\xD83D\xDE00",
    u"。", u"＜", u"１", u".dat<>", u".cgi,", u"1234567890", u"(12)" };

void fail(const QString &line, const char *what)
{
    std::fprintf(stderr, "subject line matcher differs (%s) on: %s\n", what, qPrintable(line));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Regex reference(SubjectLineMatcher::Pattern);
    const QString line = fuzzText(data, size, Alphabet);
    const QList<Regex::Match> found = reference.execute(line);
    SubjectLineParts parts;
    const bool matched = SubjectLineMatcher::match(line, parts);
    if (matched != !found.isEmpty())
        fail(line, matched ? "matcher accepts" : "matcher rejects");
    if (matched && parts.groups(line) != found.first().groups)
        fail(line, "groups");
    return 0;
}
