#include "board/DatLineMatcher.h"

#include "base/Regex.h"
#include "base/TextScan.h"

#include <algorithm>

const QString DatLineMatcher::DatePattern
    = QStringLiteral("[0-9]{2,4}/[0-9]{2}/[0-9]{2}(\\([^)]*\\)){0,1} [0-9]{2}(:[0-9]{2}){1,2}");
const QString DatLineMatcher::IdPattern = QStringLiteral("ID:([^ <]{3,9})");
const QString DatLineMatcher::LinkPattern = QStringLiteral("<a href=\"[^\"]+[^>]+>([^<]+)<\\/a>");

namespace
{

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether text[at, at + 2) are digits.
bool twoDigits(const char16_t *c, qsizetype n, qsizetype at)
{
    return at + 2 <= n && isDigit(c[at]) && isDigit(c[at + 1]);
}

// The end of the date whose first "/" is at slash, or -1 when the rest of DatePattern does not
// follow: "/dd/dd", an optional weekday "(…)" of any length, " dd:dd" and an optional ":dd".
qsizetype dateEnd(const char16_t *c, qsizetype n, qsizetype slash)
{
    qsizetype p = slash;
    if (!(twoDigits(c, n, p + 1) && p + 3 < n && c[p + 3] == u'/' && twoDigits(c, n, p + 4)))
        return -1;
    p += 6;
    if (p < n && c[p] == u'(') {
        // The weekday ends at the first ")"; without one the date cannot go on.
        const qsizetype close = std::find(c + p + 1, c + n, u')') - c;
        if (close < n)
            p = close + 1;
    }
    if (!(p < n && c[p] == u' ' && twoDigits(c, n, p + 1) && p + 3 < n && c[p + 3] == u':'
            && twoDigits(c, n, p + 4)))
        return -1;
    p += 6;
    if (p < n && c[p] == u':' && twoDigits(c, n, p + 1))
        p += 3;
    return p;
}

QString regexGroup(const QString &pattern, QStringView text, int group)
{
    const Regex regex(pattern, Regex::IgnoreCase);
    const QList<Regex::Match> found = regex.execute(text.toString());
    return found.isEmpty() ? QString() : found.first().groups.value(group);
}

} // namespace

QString DatLineMatcher::date(QStringView text)
{
    // Surrogates are left to the expression: there a pair is one character and a lone one is a
    // barrier no match crosses. Without them every code unit is one character.
    if (TextScan::hasSurrogate(text))
        return regexGroup(DatePattern, text, 0);
    const char16_t *c = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isDigit(c[i])) {
            ++i;
            continue;
        }
        // A run of digits: a start inside it matches only with 2 to 4 digits before a "/", and
        // then the same rest follows whatever the start; the leftmost start wins.
        qsizetype run = i;
        while (run < n && isDigit(c[run]))
            ++run;
        if (run - i >= 2 && run < n && c[run] == u'/') {
            const qsizetype end = dateEnd(c, n, run);
            if (end >= 0) {
                const qsizetype start = std::max(i, run - 4);
                return text.sliced(start, end - start).toString();
            }
        }
        i = run;
    }
    return QString();
}

QString DatLineMatcher::id(QStringView text)
{
    if (TextScan::hasSurrogate(text))
        return regexGroup(IdPattern, text, 1);
    const char16_t *c = text.utf16();
    const qsizetype n = text.size();
    // "|" 0x20 folds exactly "I" and "D" to "i" and "d".
    for (qsizetype i = 0; i + 3 <= n; ++i) {
        if ((c[i] | 0x20) != u'i' || (c[i + 1] | 0x20) != u'd' || c[i + 2] != u':')
            continue;
        qsizetype end = i + 3;
        while (end < n && end - (i + 3) < 9 && c[end] != u' ' && c[end] != u'<')
            ++end;
        if (end - (i + 3) >= 3)
            return text.sliced(i + 3, end - (i + 3)).toString();
    }
    return QString();
}

QString DatLineMatcher::replaceLinks(QStringView text)
{
    static const QLatin1StringView opening("<a href=\"");
    const auto fallback = [text] {
        static const Regex link(LinkPattern, Regex::IgnoreCase | Regex::Global);
        return link.replace(text.toString(), QStringLiteral("$1"));
    };
    const qsizetype n = text.size();
    if (TextScan::hasSurrogate(text))
        return fallback();
    // Never longer than the text: written in place once the first link is found, then cut to length.
    QString out;
    char16_t *o = nullptr;
    const auto put = [&o](QStringView part) {
        std::copy(part.utf16(), part.utf16() + part.size(), o);
        o += part.size();
    };
    qsizetype copied = 0;
    bool backtracks = false;
    TextScan::forEach(text, u'<', [&](qsizetype at) -> qsizetype {
        if (!TextScan::startsWithNoCase(text, at, opening))
            return at + 1;
        // Only the first way the expression tries is followed: "[^"]+" takes every character up
        // to the next quote, "[^>]+" from there up to the next ">", and the text up to the
        // next "<" must then be followed by "</a>". Anything else would take backtracking.
        const qsizetype quote = TextScan::indexOf(text, u'"', at + opening.size());
        const qsizetype close = quote > at + opening.size() ? TextScan::indexOf(text, u'>', quote) : -1;
        const qsizetype end = close >= 0 ? TextScan::indexOf(text, u'<', close + 1) : -1;
        if (end <= close + 1 || !TextScan::startsWithNoCase(text, end, QLatin1StringView("</a>"))) {
            backtracks = true;
            return -1;
        }
        if (!o) {
            out = QString(n, Qt::Uninitialized);
            o = reinterpret_cast<char16_t *>(out.data());
        }
        put(text.sliced(copied, at - copied));
        put(text.sliced(close + 1, end - close - 1));
        copied = end + 4;
        return copied;
    });
    if (backtracks)
        return fallback();
    if (!o)
        return text.toString();
    put(text.sliced(copied));
    out.truncate(o - reinterpret_cast<char16_t *>(out.data()));
    return out;
}
