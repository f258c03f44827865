#include "TextCompare.h"

namespace
{

// Full-width katakana for U+FF66 (ｦ) .. U+FF9F (ﾟ).
constexpr char16_t WideKana[] = u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハ"
                                u"ヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(sizeof WideKana / sizeof WideKana[0] == 0xFF9F - 0xFF66 + 2);

// Full-width forms of the half-width punctuation U+FF61 .. U+FF65.
constexpr char16_t WidePunctuation[] = u"。「」、・";

constexpr char16_t VoicedMark = 0xFF9E;
constexpr char16_t SemiVoicedMark = 0xFF9F;

// The voiced (dakuten) or semi-voiced (handakuten) form of a full-width kana, 0 when there is none.
char16_t combineMark(char16_t kana, char16_t mark)
{
    // In the katakana block each voiced form directly follows its plain kana, the semi-voiced one after it.
    static const QString voiceable = QStringLiteral("カキクケコサシスセソタチツテトハヒフヘホ");
    static const QString semiVoiceable = QStringLiteral("ハヒフヘホ");
    if (mark == VoicedMark) {
        if (kana == u'ウ')
            return u'ヴ';
        return voiceable.contains(QChar(kana)) ? char16_t(kana + 1) : 0;
    }
    if (mark == SemiVoicedMark)
        return semiVoiceable.contains(QChar(kana)) ? char16_t(kana + 2) : 0;
    return 0;
}

bool isHalfKana(char16_t c)
{
    return c >= 0xFF66 && c <= 0xFF9F;
}

// Narrow form of a full-width character, or of a width variant in U+FFE0-FFEE; c itself otherwise.
char16_t narrowed(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFF01 + 0x21);
    if (c == 0x3000)
        return u' ';
    switch (c) {
    case 0xFF5F:
        return 0x2985;
    case 0xFF60:
        return 0x2986;
    case 0xFFE0:
        return 0x00A2;
    case 0xFFE1:
        return 0x00A3;
    case 0xFFE2:
        return 0x00AC;
    case 0xFFE3:
        return 0x00AF;
    case 0xFFE4:
        return 0x00A6;
    case 0xFFE5:
        return 0x00A5;
    case 0xFFE6:
        return 0x20A9;
    case 0xFFE8:
        return 0x2502;
    case 0xFFE9:
        return 0x2190;
    case 0xFFEA:
        return 0x2191;
    case 0xFFEB:
        return 0x2192;
    case 0xFFEC:
        return 0x2193;
    case 0xFFED:
        return 0x25A0;
    case 0xFFEE:
        return 0x25CB;
    default:
        return c;
    }
}

// The half-width kana widening, optionally with the punctuation and a position map (see foldMapped).
QString widen(const QString &s, bool punctuation, QList<qsizetype> *origin)
{
    QString out;
    out.reserve(s.size());
    if (origin) {
        origin->clear();
        origin->reserve(s.size() + 1);
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        char16_t wide = c;
        qsizetype used = 1;
        if (isHalfKana(c)) {
            wide = WideKana[c - 0xFF66];
            if (i + 1 < s.size()) {
                const char16_t mark = s.at(i + 1).unicode();
                if (const char16_t combined = combineMark(wide, mark)) {
                    wide = combined;
                    used = 2;
                }
            }
        } else if (punctuation && c >= 0xFF61 && c <= 0xFF65) {
            wide = WidePunctuation[c - 0xFF61];
        }
        out.append(QChar(wide));
        if (origin)
            origin->append(i);
        i += used - 1;
    }
    if (origin)
        origin->append(s.size());
    return out;
}

} // namespace

QString TextCompare::halfKanaToWide(const QString &s, bool punctuation)
{
    return widen(s, punctuation, nullptr);
}

QString TextCompare::foldMapped(const QString &s, QList<qsizetype> *origin)
{
    QList<qsizetype> wideOrigin;
    const QString wide = widen(s, true, &wideOrigin);
    QString out;
    out.reserve(wide.size());
    if (origin) {
        origin->clear();
        origin->reserve(wide.size() + 1);
    }
    for (qsizetype i = 0; i < wide.size(); ++i) {
        char32_t c = narrowed(wide.at(i).unicode());
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < wide.size() && wide.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), wide.at(i + 1).unicode());
            units = 2;
        }
        // Lone surrogates stay as they are; QChar::fromUcs4 would drop them.
        const char32_t folded = QChar::isSurrogate(c) ? c : QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded)) {
            out.append(QChar(QChar::highSurrogate(folded)));
            out.append(QChar(QChar::lowSurrogate(folded)));
        } else {
            out.append(QChar(char16_t(folded)));
        }
        if (origin) {
            origin->append(wideOrigin.at(i));
            if (QChar::requiresSurrogates(folded))
                origin->append(wideOrigin.at(i + units - 1));
        }
        i += units - 1;
    }
    if (origin)
        origin->append(s.size());
    return out;
}

bool TextCompare::foldsToItself(QStringView s)
{
    // Most texts here are kana, kanji and lower-case ASCII, which folding leaves as they are.
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const bool unchanged = (u < 0x80 && !(u >= u'A' && u <= u'Z')) || (u >= 0x3001 && u <= 0x30FF)
            || (u >= 0x4E00 && u <= 0x9FFF);
        if (!unchanged)
            return false;
    }
    return true;
}

QString TextCompare::fold(const QString &s)
{
    return foldsToItself(s) ? s : foldMapped(s, nullptr);
}

bool TextCompare::equal(const QString &a, const QString &b)
{
    return a == b || fold(a) == fold(b);
}

qsizetype TextCompare::indexOf(
    const QString &hay, const QString &needle, qsizetype from, qsizetype *matchedLength)
{
    if (matchedLength)
        *matchedLength = 0;
    from = qMax<qsizetype>(from, 0);
    if (from > hay.size())
        return -1;
    QList<qsizetype> origin;
    const QString foldedHay = foldMapped(hay, &origin);
    const QString foldedNeedle = fold(needle);
    // The first folded position that comes from at or after from.
    qsizetype start = 0;
    while (start < foldedHay.size() && origin.at(start) < from)
        ++start;
    for (qsizetype at = foldedHay.indexOf(foldedNeedle, start); at >= 0;
         at = foldedHay.indexOf(foldedNeedle, at + 1)) {
        // A hit must not begin or end between the halves of a surrogate pair.
        const qsizetype end = at + foldedNeedle.size();
        if (at > 0 && foldedHay.at(at).isLowSurrogate() && foldedHay.at(at - 1).isHighSurrogate())
            continue;
        if (end < foldedHay.size() && foldedHay.at(end).isLowSurrogate()
            && foldedHay.at(end - 1).isHighSurrogate())
            continue;
        if (matchedLength)
            *matchedLength = origin.at(end) - origin.at(at);
        return origin.at(at);
    }
    return -1;
}

bool TextCompare::contains(const QString &hay, const QString &needle)
{
    return indexOf(hay, needle) >= 0;
}
