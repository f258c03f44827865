/*
 * Helpers over a text box's text. They put a spoken prefix after pitch tags, measure text in code
 * page 932 bytes with each line break weighed as CR LF, build quote text from the caret's line,
 * and find the longest line. longestLine measures each line through byteLength; the others stand
 * alone.
 */
#include "post/TextBoxText.h"

#include "base/Cp932.h"

namespace TextBoxText
{

// prefix put after each pitch tag that a character follows ("(&&pitch;[0-9])(.)" replaced by
// "$1" + prefix + "$2" everywhere), or in front when t has no pitch tag.
QString withPrefix(const QString &t, const QString &prefix)
{
    const QString pitchTag = QStringLiteral("&&pitch;");
    if (!t.contains(pitchTag))
        return prefix + t;
    QString out;
    qsizetype i = 0;
    for (;;) {
        const qsizetype at = t.indexOf(pitchTag, i);
        if (at < 0)
            break;
        const qsizetype d = at + pitchTag.size();
        // The prefix goes after the digit only when a non-break character follows it. Otherwise
        // the scan resumes right after the tag. For example, "&&pitch;3あ" with "バック|" becomes
        // "&&pitch;3バック|あ".
        if (d + 1 < t.size() && t[d] >= u'0' && t[d] <= u'9' && t[d + 1] != u'\r' && t[d + 1] != u'\n') {
            out += QStringView(t).sliced(i, d + 1 - i);
            out += prefix;
            i = d + 1;
        } else {
            out += QStringView(t).sliced(i, d - i);
            i = d;
        }
    }
    out += QStringView(t).sliced(i);
    return out;
}


qsizetype byteLength(QStringView text)
{
    // Each "\n" adds one byte so that it weighs two, and a "\n" already preceded by "\r" is taken
    // off again. So "a\nb" and "a\r\nb" both measure 4.
    return Cp932::byteLength(text.toString()) + text.count(QLatin1Char('\n')) - text.count(u"\r\n");
}

QString makeQuoteText(const QString &t, const QString &callerLine)
{
    if (t.isEmpty())
        return t;
    QString text = t;
    const qsizetype gt = callerLine.indexOf(QLatin1Char('>'));
    if (gt >= 0) {
        qsizetype end = gt + 1;
        while (end < callerLine.size()) {
            const QChar c = callerLine[end];
            if (c != u'>' && c != u' ' && c != u'　' && c != u'\t')
                break;
            ++end;
        }
        text = callerLine.left(end) + text; // the text before the ">" run stays
    }
    text = QLatin1Char('\n') + text;
    // The leading "\n" lets one replace put "> " before the first line too, and mid(1) drops it.
    // For example, caller line "> foo" with t "bar" gives "> bar", then "> > bar", and ends as ">>
    // bar".
    text.replace(QLatin1Char('\n'), QStringLiteral("\n> "));
    text.replace(QStringLiteral("\n> >"), QStringLiteral("\n>>"));
    return text.mid(1);
}

void longestLine(QStringView text, int *number, qsizetype *bytes)
{
    *number = 0;
    *bytes = 0;
    int n = 0;
    qsizetype start = 0;
    // Using <= counts the empty line after a final "\n", and an empty text counts as one line. A
    // later line wins only with strictly more bytes.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        ++n;
        const qsizetype b = byteLength(text.sliced(start, end - start));
        if (b > *bytes) {
            *bytes = b;
            *number = n;
        }
        start = end + 1;
    }
}

} // namespace TextBoxText
