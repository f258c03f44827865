#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class PcreCode;

// A regular expression with ECMAScript syntax, over PCRE2 (UTF-16, JIT when available).
//  - "^" and "$" match only at the start and end of the whole text; "." matches neither CR nor LF;
//    \d, \w, \s and \b are ASCII; a reference to a group that took no part matches the empty text.
//  - Replacement texts: $1..$9 and $01..$99 insert a group ($nn takes two digits when that group
//    exists, else one digit and a literal digit; a number beyond the groups stays literal text),
//    $& the match, $` the text before it, $' the text after it, $$ a dollar sign. A group that took
//    no part gives the empty text; a backslash is an ordinary character.
//  - A global search after an empty match goes on one character further, as in JavaScript.
//  - A match attempt that runs into the backtracking limit counts as no match and ends the search;
//    matches found before it stand.
// Compiled patterns are shared through a per-thread cache, so building a Regex for a pattern
// used before costs a lookup.
class Regex
{
public:
    enum Option { NoOption = 0, IgnoreCase = 1, Global = 2 };

    struct Match {
        qsizetype index = -1;
        qsizetype length = 0;
        QStringList groups; // groups[0] = the whole match; a group that took no part is empty
    };

    Regex();
    explicit Regex(const QString &pattern, int options = NoOption);

    void setPattern(const QString &pattern);
    void setOptions(int options);
    QString pattern() const { return m_pattern; }
    int options() const { return m_options; }

    bool isValid() const;
    // Why the pattern did not compile; empty when it did.
    QString errorString() const;
    // Number of capturing groups; 0 for an invalid pattern.
    int captureCount() const;

    bool test(const QString &text) const;
    // The first match, or every match with Global, replaced; text unchanged for an invalid pattern.
    QString replace(const QString &text, const QString &replacement) const;
    // As replace, but false (and out untouched) when the result would be longer than maxLength:
    // "$'" or "$`" in a global replacement can make a text grow with the square of its length.
    bool replaceWithin(const QString &text, const QString &replacement, qsizetype maxLength, QString &out) const;
    // The first match, or every match with Global; empty when none or the pattern is invalid.
    QList<Match> execute(const QString &text) const;

    // literal with a backslash before each of ( ) [ ] { } \ | . + ? / $ ^ *
    static QString escape(const QString &literal);

private:
    void compile();

    QString m_pattern;
    int m_options = NoOption;
    std::shared_ptr<const PcreCode> m_code;
};
