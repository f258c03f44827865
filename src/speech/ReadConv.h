#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "base/Regex.h"

// The user's reading conversions from readconv.txt: one rule per line written
// "/pattern/replacement/" (anything after the third slash is ignored), "\/" standing for a slash
// inside a field. Lines that do not start with "/" or do not give exactly four fields are skipped.
// Patterns are ECMAScript regular expressions applied globally, case-sensitive; each is compiled
// once when the rules are loaded. A pattern that does not compile changes nothing.
class ReadConv
{
public:
    struct Rule {
        QString pattern;
        QString replacement;
    };

    // Rules after this many are skipped: each costs a compiled pattern and time on every spoken
    // text, and a file of millions of rules would hold speech up.
    static constexpr qsizetype MaxRules = 20000;

    // A converted text is kept within this many times the length of the original (and at least
    // MinMaxLength characters); a rule that would pass it changes nothing.
    static constexpr qsizetype GrowthLimit = 16;
    static constexpr qsizetype MinMaxLength = 65536;

    virtual ~ReadConv() = default;

    // Replaces the rules by those of the file (CP932); a missing or unreadable file gives none.
    void load(const QString &path);
    // Replaces the rules by those of text, already decoded.
    void loadText(const QString &text);
    // The rule of one line; false for a line that is not one.
    static bool parseLine(QStringView line, Rule &rule);

    qsizetype ruleCount() const { return m_rules.size(); }
    const Rule &rule(qsizetype i) const { return m_rules.at(i).rule; }

    // Every rule in file order, each on the output of those before it.
    virtual QString convert(const QString &text) const;

private:
    struct Compiled {
        Rule rule;
        Regex regex;
    };
    QList<Compiled> m_rules;
};
