/*
 * Decodes HTML character references in one left-to-right pass. decode copies the text between
 * ampersands and hands each "&" to numericReference when "#" follows, otherwise to namedReference.
 * Both append to the shared output and return where the reference ends. Named references are found
 * by binary search in the sorted HtmlEntityTable. Numeric code points, and table characters
 * outside a surrogate pair, go through shownCharacter, which maps forbidden values to U+FFFD.
 */
#include "base/EntityDecoder.h"

#include "base/HtmlEntityTable.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr char32_t Replacement = 0xFFFD;

// Windows-1252 for 0x80-0x9F; 0 where it has no character.
constexpr char16_t Windows1252[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// The character a referenced code point stands for.
char32_t shownCharacter(char32_t cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return Replacement;
    // The C1 range indexes the table at cp - 0x80; a zero entry means no character, so &#129;
    // (index 1) gives U+FFFD.
    if (cp >= 0x80 && cp <= 0x9F)
        return Windows1252[cp - 0x80] ? Windows1252[cp - 0x80] : Replacement;
    if (cp < 0x20 || cp == 0x7F)
        return Replacement;
    return cp;
}

void appendCodePoint(QString &out, char32_t cp)
{
    const char32_t shown = shownCharacter(cp);
    // Above U+FFFF the character needs two UTF-16 units, so U+1F600 is written as a surrogate
    // pair.
    if (shown > 0xFFFF) {
        out.append(QChar::highSurrogate(shown));
        out.append(QChar::lowSurrogate(shown));
    } else {
        out.append(QChar(char16_t(shown)));
    }
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int digitValue(char16_t c, bool hex)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (hex && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "&#…" at amp: appends the character and returns the end of the reference; -1 when there is none.
qsizetype numericReference(QStringView text, qsizetype amp, QString &out)
{
    qsizetype p = amp + 2;
    const bool hex = p < text.size() && (text[p] == u'x' || text[p] == u'X');
    if (hex)
        ++p;
    const qsizetype digits = p;
    char32_t value = 0;
    for (int d; p < text.size() && (d = digitValue(text[p].unicode(), hex)) >= 0; ++p)
        value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(d), 0x110000); // past the last
    // "&#;" or "&#x;" has no digits and is left as it is.
    if (p == digits)
        return -1;
    appendCodePoint(out, value);
    return p < text.size() && text[p] == u';' ? p + 1 : p;
}

// "&name;" at amp: appends its text and returns the end of the reference; -1 when there is none.
qsizetype namedReference(QStringView text, qsizetype amp, QString &out)
{
    const qsizetype begin = amp + 1;
    qsizetype p = begin;
    while (p < text.size() && p - begin <= HtmlEntityTable::LongestName
        && (isAsciiLetter(text[p].unicode()) || digitValue(text[p].unicode(), false) >= 0))
        ++p;
    // A named reference must end in ";" right after the name, so "&amp" without it is no
    // reference.
    if (p == begin || p - begin > HtmlEntityTable::LongestName || p >= text.size() || text[p] != u';')
        return -1;
    const QStringView name = text.sliced(begin, p - begin);
    const auto entries = HtmlEntityTable::entries();
    const auto less = [](const HtmlEntityTable::Entry &entry, QStringView key) {
        qsizetype i = 0;
        for (; entry.name[i] && i < key.size(); ++i) {
            if (char16_t(entry.name[i]) != key[i].unicode())
                return char16_t(entry.name[i]) < key[i].unicode();
        }
        // An entry name that is a proper prefix of the key sorts before it, which matches the
        // table's byte-by-byte order.
        return entry.name[i] == 0 && i < key.size();
    };
    const auto found = std::lower_bound(entries.begin(), entries.end(), name, less);
    // lower_bound yields the first entry not less than the name; only an exact match in length and
    // in every character counts.
    if (found == entries.end() || qsizetype(std::strlen(found->name)) != name.size()
        || !std::equal(name.begin(), name.end(), found->name, [](QChar a, char b) { return a == QLatin1Char(b); }))
        return -1;
    for (const char16_t *c = found->text; *c; ++c) {
        // A surrogate pair in the table text is copied as it is; any other unit passes through
        // shownCharacter.
        if (QChar::isHighSurrogate(*c) && QChar::isLowSurrogate(c[1])) {
            out.append(QChar(*c));
            out.append(QChar(*++c));
        } else {
            appendCodePoint(out, *c);
        }
    }
    return p + 1;
}

} // namespace

QString EntityDecoder::decode(const QString &text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    const QStringView all(text);
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    // Searching resumes at copied, past the reference just decoded, so its output is never scanned
    // again.
    for (; amp >= 0; amp = text.indexOf(u'&', copied)) {
        out.append(all.sliced(copied, amp - copied));
        const bool numeric = amp + 1 < text.size() && text[amp + 1] == u'#';
        const qsizetype end = numeric ? numericReference(all, amp, out) : namedReference(all, amp, out);
        // A failed reference gives back only its "&"; the characters after it are copied as plain
        // text on the next pass.
        if (end < 0) {
            out.append(u'&');
            copied = amp + 1;
        } else {
            copied = end;
        }
    }
    out.append(all.sliced(copied));
    return out;
}

QString EntityDecoder::escapeAmpersands(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out = text;
    return out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
}
