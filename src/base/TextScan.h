#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Searches over UTF-16 text eight code units at a time, for the loops that read whole pages.
class TextScan
{
public:
    // The first c in text at or after from; -1 when there is none.
    static qsizetype indexOf(QStringView text, char16_t c, qsizetype from = 0);
    // Whether text holds a surrogate code unit, paired or not.
    static bool hasSurrogate(QStringView text);
    // The first "<" at or after from that could open a tag named letter (lower-case ASCII; the
    // next unit is that letter in either case) or close any tag (the next unit is "/"); -1 when
    // there is none.
    static qsizetype indexOfTag(QStringView text, char16_t letter, qsizetype from = 0);
    // Whether text holds a, b or c.
    static bool hasAnyOf(QStringView text, char16_t a, char16_t b, char16_t c);
    // The first a, b or c in text at or after from; -1 when there is none.
    static qsizetype indexOfAny(QStringView text, char16_t a, char16_t b, char16_t c, qsizetype from = 0);
    // Whether needle (lower-case ASCII) stands in text at `at` with its letters in either case.
    // Inline: parsers call it at every "<".
    static bool startsWithNoCase(QStringView text, qsizetype at, QLatin1StringView needle)
    {
        if (at < 0 || at + needle.size() > text.size())
            return false;
        for (qsizetype k = 0; k < needle.size(); ++k) {
            char16_t u = text[at + k].unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
            if (u != char16_t(uchar(needle.at(k).toLatin1())))
                return false;
        }
        return true;
    }

    // Calls visit(i) for every i, in order, where text[i] is c. visit returns where to go on
    // (i + 1 to see every one; anything at or before i counts as i + 1), or -1 to stop.
    template <typename Visit>
    static void forEach(QStringView text, char16_t c, Visit &&visit)
    {
        const char16_t *s = text.utf16();
        const qsizetype n = text.size();
        qsizetype i = 0;
#ifdef __SSE2__
        const __m128i wanted = _mm_set1_epi16(short(c));
        while (i + 8 <= n) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)));
            qsizetype next = i + 8;
            while (mask) {
                const qsizetype at = i + std::countr_zero(mask) / 2;
                const qsizetype resume = visit(at);
                if (resume < 0)
                    return;
                next = std::max(resume, at + 1);
                if (next >= i + 8)
                    break;
                mask &= ~0u << (2 * (next - i)); // two mask bits a unit
                next = i + 8;
            }
            i = next;
        }
#endif
        while (i < n) {
            if (s[i] != c) {
                ++i;
                continue;
            }
            const qsizetype resume = visit(i);
            if (resume < 0)
                return;
            i = std::max(resume, i + 1);
        }
    }
};
