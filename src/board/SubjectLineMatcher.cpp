#include "board/SubjectLineMatcher.h"

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

const QString SubjectLineMatcher::Pattern
    = QStringLiteral("^(.*)\\.(dat|cgi)(<>|,)(.*)[<\\(（]([0-9]{1,4})[>\\)）]$");

namespace
{

bool isOpening(char16_t c)
{
    return c == u'<' || c == u'(' || c == u'（';
}

bool isClosing(char16_t c)
{
    return c == u'>' || c == u')' || c == u'）';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether every character could be taken by ".": no CR or LF, and no unpaired surrogate (the
// regular expression never matches across invalid UTF-16).
bool dotTakesAll(const char16_t *c, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time while none is a control character up to CR or a surrogate;
    // the loop below looks at the rest one by one.
    const __m128i thirteen = _mm_set1_epi16(13);
    const __m128i surrogateMask = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, thirteen), _mm_setzero_si128());
        const __m128i pair = _mm_cmpeq_epi16(_mm_and_si128(v, surrogateMask), surrogate);
        if (_mm_movemask_epi8(_mm_or_si128(low, pair)) != 0)
            break;
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = c[i];
        if (u > u'\r' && (u & 0xF800) != 0xD800)
            continue; // the common case: neither a line end nor a surrogate
        if (u == u'\r' || u == u'\n')
            return false;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(c[i + 1]))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        }
    }
    return true;
}

bool isExtension(const char16_t *c)
{
    return (c[0] == u'd' && c[1] == u'a' && c[2] == u't') || (c[0] == u'c' && c[1] == u'g' && c[2] == u'i');
}

} // namespace

QStringList SubjectLineParts::groups(QStringView line) const
{
    return { line.toString(),
        key(line).toString(),
        line.sliced(keyLength + 1, 3).toString(),
        line.sliced(keyLength + 4, separatorLength).toString(),
        title(line).toString(),
        count(line).toString() };
}

bool SubjectLineMatcher::match(QStringView line, SubjectLineParts &parts)
{
    const char16_t *c = line.utf16();
    const qsizetype n = line.size();
    if (n == 0 || !dotTakesAll(c, n) || !isClosing(c[n - 1]))
        return false;

    // The tail is fixed from the end: closing bracket, 1-4 digits, opening bracket. No other
    // place can end the title, since a shorter digit run leaves a digit before the bracket.
    qsizetype digits = 0;
    while (digits < 5 && n - 2 - digits >= 0 && isDigit(c[n - 2 - digits]))
        ++digits;
    const qsizetype opening = n - 2 - digits;
    if (digits == 0 || digits > 4 || opening < 0 || !isOpening(c[opening]))
        return false;

    // The greedy key: the last ".dat"/".cgi" whose separator still ends before the opening bracket.
    const auto keyEndsAt = [&](qsizetype dot) {
        if (!isExtension(c + dot + 1))
            return false;
        qsizetype separator = 0;
        if (c[dot + 4] == u'<' && dot + 6 <= opening && c[dot + 5] == u'>')
            separator = 2;
        else if (c[dot + 4] == u',')
            separator = 1;
        else
            return false;
        parts.keyLength = dot;
        parts.separatorLength = separator;
        parts.titleStart = dot + 4 + separator;
        parts.titleEnd = opening;
        parts.countStart = opening + 1;
        parts.countEnd = n - 1;
        return true;
    };
    qsizetype dot = opening - 5;
#ifdef __SSE2__
    // Eight places at a time, the dots among them tried from the last.
    const __m128i dots = _mm_set1_epi16(u'.');
    for (; dot >= 7; dot -= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + dot - 7));
        // Two mask bits per character; the higher one of each pair is kept.
        unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, dots))) & 0xAAAAu;
        while (found != 0) {
            const int high = std::bit_width(found) - 1;
            if (keyEndsAt(dot - 7 + high / 2))
                return true;
            found &= ~(1u << high);
        }
    }
#endif
    for (; dot >= 0; --dot) {
        if (c[dot] == u'.' && keyEndsAt(dot))
            return true;
    }
    return false;
}
