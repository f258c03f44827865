/*
 * Searches UTF-16 text for code units, eight at a time with SSE2 when the build enables it. Each
 * vector step compares a block lane by lane and turns the result into a byte mask where every
 * 16-bit lane gives two bits. A search returns the block start plus the lowest set bit halved. A
 * scalar loop handles what the vector loop leaves, and is the whole search in builds without SSE2.
 * The yes-or-no tests collect hits across blocks and look at the mask only once.
 */
#include "TextScan.h"

qsizetype TextScan::indexOf(QStringView text, char16_t c, qsizetype from)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    // A negative from counts as 0. A from at or past the end skips both loops and returns -1.
    qsizetype i = from < 0 ? 0 : from;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted));
        if (mask)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (s[i] == c)
            return i;
    }
    return -1;
}

qsizetype TextScan::indexOfTag(QStringView text, char16_t letter, qsizetype from)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from < 0 ? 0 : from;
    const auto isTag = [s, letter](qsizetype at) {
        // OR-ing 0x20 makes an ASCII capital equal its small letter, so "<B" and "<b" both match a
        // letter of 'b'. A "</" counts whatever tag follows.
        return s[at] == u'<' && ((s[at + 1] | 0x20) == letter || s[at + 1] == u'/');
    };
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi16(short(u'<'));
    const __m128i name = _mm_set1_epi16(short(letter));
    const __m128i fold = _mm_set1_epi16(0x20);
    const __m128i slash = _mm_set1_epi16(short(u'/'));
    // Nine units are needed because the second load reads the unit after each of the eight.
    for (; i + 9 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 1));
        const __m128i follows
            = _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(next, fold), name), _mm_cmpeq_epi16(next, slash));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(units, open), follows));
        if (mask)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    // A "<" in the last unit has no following unit, so it can never start a tag.
    for (; i + 1 < n; ++i) {
        if (isTag(i))
            return i;
    }
    return -1;
}

bool TextScan::hasSurrogate(QStringView text)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Surrogates are the units whose top five bits are 11011.
    const __m128i top = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_and_si128(units, top), surrogate));
    }
    // For n = 10 the block covers 0..7 and this load 2..9. Seeing units twice does not change a
    // yes-or-no answer.
    if (i < n && n >= 8) { // the last eight units, overlapping those already seen
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + n - 8));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_and_si128(units, top), surrogate));
        // All units have been seen, so the scalar loop is skipped.
        i = n;
    }
    if (_mm_movemask_epi8(any))
        return true;
#endif
    for (; i < n; ++i) {
        // The mask keeps the top five bits; 0xD800 to 0xDFFF, high and low surrogates alike, all
        // give 0xD800.
        if ((s[i] & 0xF800) == 0xD800)
            return true;
    }
    return false;
}

bool TextScan::hasAnyOf(QStringView text, char16_t a, char16_t b, char16_t c)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    const __m128i vc = _mm_set1_epi16(short(c));
    const auto matches = [&](const __m128i units) {
        return _mm_or_si128(
            _mm_cmpeq_epi16(units, va), _mm_or_si128(_mm_cmpeq_epi16(units, vb), _mm_cmpeq_epi16(units, vc)));
    };
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        any = _mm_or_si128(any, matches(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i))));
    // The same overlapping tail as in hasSurrogate. It is used only when the text has at least
    // eight units, so the load stays inside the text.
    if (i < n && n >= 8) { // the last eight units, overlapping those already seen
        any = _mm_or_si128(any, matches(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + n - 8))));
        i = n;
    }
    if (_mm_movemask_epi8(any))
        return true;
#endif
    for (; i < n; ++i) {
        if (s[i] == a || s[i] == b || s[i] == c)
            return true;
    }
    return false;
}

qsizetype TextScan::indexOfAny(QStringView text, char16_t a, char16_t b, char16_t c, qsizetype from)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from < 0 ? 0 : from;
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    const __m128i vc = _mm_set1_epi16(short(c));
    // Unlike the yes-or-no tests this must return the first position, so the remainder goes to the
    // scalar loop instead of an overlapping load.
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i hit = _mm_or_si128(
            _mm_cmpeq_epi16(units, va), _mm_or_si128(_mm_cmpeq_epi16(units, vb), _mm_cmpeq_epi16(units, vc)));
        if (const int mask = _mm_movemask_epi8(hit))
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (s[i] == a || s[i] == b || s[i] == c)
            return i;
    }
    return -1;
}
