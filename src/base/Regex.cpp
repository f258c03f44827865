/*
 * Implements Regex on top of compiled PCRE2 code fetched from the per-thread RegexCache. The
 * setters recompile through compile() when the pattern or options change. Each search builds a
 * fresh PcreMatcher over the shared code, so a const Regex keeps no match state between calls.
 * replaceWithin parses the replacement once into pieces, then walks the matches left to right,
 * copying the unmatched text between them and expanding the pieces at each match. execute collects
 * each match's group texts instead. Both global loops step past an empty match so the search
 * cannot repeat at one position.
 */
#include "Regex.h"

#include "PcreCode.h"
#include "PcreMatcher.h"
#include "RegexCache.h"

#include <limits>
#include <vector>

namespace
{

// JavaScript-like matching: whole-text anchors, unset back references match empty, \uXXXX escapes,
// "[^]" matches any character. Invalid UTF-16 in a subject is a barrier no match crosses.
constexpr uint32_t BaseCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX
    | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_NEVER_BACKSLASH_C;

// One piece of a parsed replacement text.
struct Piece {
    enum Kind { Literal, Group, Before, After };
    Kind kind;
    qsizetype from = 0; // Literal: range in the replacement text; Group: group number
    qsizetype length = 0;
};

// Turns the replacement into literal ranges and references, merging adjacent literal ranges.
// Example with one group: "a$1$x" gives Literal(0,1), Group 1, then "$" at 3 and "x" at 4 merge
// into Literal(3,2).
std::vector<Piece> parseReplacement(const QString &replacement, int captureCount)
{
    std::vector<Piece> pieces;
    // Merging works only on contiguous ranges of the replacement text. For "a$$b", "a" and the
    // first "$" join as (0,2), and "b" at 3 starts a new piece.
    auto literal = [&pieces](qsizetype from, qsizetype length) {
        if (length <= 0)
            return;
        if (!pieces.empty() && pieces.back().kind == Piece::Literal
            && pieces.back().from + pieces.back().length == from)
            pieces.back().length += length;
        else
            pieces.push_back({ Piece::Literal, from, length });
    };
    const qsizetype n = replacement.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype dollar = replacement.indexOf(QLatin1Char('$'), i);
        // No dollar is left, or a lone "$" is the last character: the rest, "$" included, is plain
        // text.
        if (dollar < 0 || dollar + 1 >= n) {
            literal(i, n - i);
            break;
        }
        literal(i, dollar - i);
        const QChar next = replacement.at(dollar + 1);
        i = dollar + 2;
        if (next == QLatin1Char('$')) {
            literal(dollar, 1);
        } else if (next == QLatin1Char('&')) {
            pieces.push_back({ Piece::Group, 0, 0 });
        } else if (next == QLatin1Char('`')) {
            pieces.push_back({ Piece::Before, 0, 0 });
        } else if (next == QLatin1Char('\'')) {
            pieces.push_back({ Piece::After, 0, 0 });
        } else if (next >= QLatin1Char('0') && next <= QLatin1Char('9')) {
            // Two digits win only when that group exists. With 12 groups "$12" is group 12. With 5
            // groups it is group 1 followed by a literal "2". "$05" is group 5. "$00" stays as
            // "$0" plus "0".
            int group = next.unicode() - '0';
            if (i < n && replacement.at(i) >= QLatin1Char('0') && replacement.at(i) <= QLatin1Char('9')) {
                const int twoDigits = group * 10 + (replacement.at(i).unicode() - '0');
                if (twoDigits >= 1 && twoDigits <= captureCount) {
                    group = twoDigits;
                    ++i;
                }
            }
            if (group >= 1 && group <= captureCount)
                pieces.push_back({ Piece::Group, group, 0 });
            else
                literal(dollar, 2); // "$0" or a group that does not exist stays as written
        } else {
            // An unknown character after "$" keeps only the "$" as text. i steps back so that
            // character is scanned again as ordinary text.
            literal(dollar, 1);
            i = dollar + 1;
        }
    }
    return pieces;
}

// Where a global search goes on after an empty match at pos: one character (code point) further.
qsizetype stepOver(const QString &text, qsizetype pos)
{
    // Steps over a whole surrogate pair, so a global search never restarts between the halves of
    // one code point.
    if (pos + 1 < text.size() && text.at(pos).isHighSurrogate() && text.at(pos + 1).isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

QString groupText(const QString &text, const PcreMatcher &matcher, int group)
{
    // start() is -1 for a group that took no part; it yields an empty QString.
    const qsizetype from = matcher.start(group);
    if (from < 0)
        return QString();
    return text.mid(from, matcher.end(group) - from);
}

} // namespace

Regex::Regex()
{
    compile();
}

Regex::Regex(const QString &pattern, int options)
    : m_pattern(pattern)
    , m_options(options)
{
    compile();
}

void Regex::setPattern(const QString &pattern)
{
    if (pattern == m_pattern && m_code)
        return;
    m_pattern = pattern;
    compile();
}

void Regex::setOptions(int options)
{
    if (options == m_options && m_code)
        return;
    m_options = options;
    compile();
}

void Regex::compile()
{
    uint32_t flags = BaseCompileOptions;
    if (m_options & IgnoreCase)
        flags |= PCRE2_CASELESS;
    // The cache key includes the flags, so one pattern with and without IgnoreCase is compiled
    // twice. A pattern that fails to compile still comes back as code whose isValid() is false.
    m_code = RegexCache::forThisThread().get(m_pattern, flags);
}

bool Regex::isValid() const
{
    return m_code && m_code->isValid();
}

QString Regex::errorString() const
{
    return m_code ? m_code->errorString() : QString();
}

int Regex::captureCount() const
{
    return isValid() ? m_code->captureCount() : 0;
}

bool Regex::test(const QString &text) const
{
    if (!isValid())
        return false;
    PcreMatcher matcher(*m_code);
    // A match that hits the backtracking limit reads here as no match.
    return matcher.find(text, 0);
}

QString Regex::replace(const QString &text, const QString &replacement) const
{
    QString out;
    replaceWithin(text, replacement, std::numeric_limits<qsizetype>::max(), out);
    return out;
}

bool Regex::replaceWithin(const QString &text, const QString &replacement, qsizetype maxLength, QString &result) const
{
    // Even with nothing to replace, a text already longer than maxLength fails, and result is left
    // as it was.
    const auto unchanged = [&] {
        if (text.size() > maxLength)
            return false;
        result = text;
        return true;
    };
    if (!isValid())
        return unchanged();
    PcreMatcher matcher(*m_code);
    if (!matcher.find(text, 0))
        return unchanged();

    // The replacement is parsed only after a first match exists, so a text without matches costs
    // no parsing.
    const std::vector<Piece> pieces = parseReplacement(replacement, m_code->captureCount());
    const bool global = m_options & Global;
    QString out;
    out.reserve(text.size() + replacement.size());
    qsizetype copied = 0;
    do {
        const qsizetype start = matcher.start(0);
        const qsizetype end = matcher.end(0);
        // copied is the end of the previous match, so this appends the unmatched text between the
        // two matches.
        out.append(QStringView(text).sliced(copied, start - copied));
        for (const Piece &piece : pieces) {
            switch (piece.kind) {
            case Piece::Literal:
                out.append(QStringView(replacement).sliced(piece.from, piece.length));
                break;
            case Piece::Group: {
                const qsizetype from = matcher.start(int(piece.from));
                if (from >= 0)
                    out.append(QStringView(text).sliced(from, matcher.end(int(piece.from)) - from));
                break;
            }
            case Piece::Before:
                out.append(QStringView(text).first(start));
                break;
            case Piece::After:
                out.append(QStringView(text).sliced(end));
                break;
            }
            // Checking after each piece stops "$'" or "$`" growth as soon as the limit is passed,
            // before the whole output is built.
            if (out.size() > maxLength)
                return false;
        }
        copied = end;
        if (!global)
            break;
        // After an empty match the next search starts one code point later. Example: "x*" on "ab"
        // matches empty at 0, 1 and 2. The next start, 3, exceeds the size, so the loop ends with
        // "RaRbR" for replacement "R".
        const qsizetype next = end > start ? end : stepOver(text, end);
        if (next > text.size() || !matcher.find(text, next))
            break;
    } while (true);
    // The text after the last match; everything before it has already been copied.
    out.append(QStringView(text).sliced(copied));
    if (out.size() > maxLength)
        return false;
    result = std::move(out);
    return true;
}

QList<Regex::Match> Regex::execute(const QString &text) const
{
    QList<Match> matches;
    if (!isValid())
        return matches;
    PcreMatcher matcher(*m_code);
    // Group 0, the whole match, plus each capturing group.
    const int groups = m_code->captureCount() + 1;
    const bool global = m_options & Global;
    qsizetype next = 0;
    // Allowing next == size lets an empty match at the very end be reported once.
    while (next <= text.size() && matcher.find(text, next)) {
        Match match;
        match.index = matcher.start(0);
        match.length = matcher.end(0) - match.index;
        match.groups.reserve(groups);
        for (int g = 0; g < groups; ++g)
            match.groups.append(groupText(text, matcher, g));
        matches.append(match);
        if (!global)
            break;
        // The same empty-match step as in replaceWithin.
        next = match.length > 0 ? matcher.end(0) : stepOver(text, matcher.end(0));
    }
    return matches;
}

QString Regex::escape(const QString &literal)
{
    // The characters with a meaning in the pattern syntax. Each is prefixed with a backslash so
    // the literal matches itself.
    static const QString special = QStringLiteral("()[]{}\\|.+?/$^*");
    QString out;
    out.reserve(literal.size() * 2);
    for (const QChar c : literal) {
        if (special.contains(c))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}
