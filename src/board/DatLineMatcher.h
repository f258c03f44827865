#pragma once

#include <QString>
#include <QStringView>

// The date, the ID and the reply links of a thread file line, found as the regular expressions
// below find them (case-insensitive), without running them on ordinary text: they were most of
// the cost of converting a thread. Text the shortcuts do not cover (any surrogate, or a link
// that only matches after backtracking) is handed to the expressions themselves.
class DatLineMatcher
{
public:
    // The date is the whole match.
    static const QString DatePattern;
    // The ID is group 1.
    static const QString IdPattern;
    // Replaced globally by group 1, the link's text.
    static const QString LinkPattern;

    // The first match of DatePattern in text; empty when there is none.
    static QString date(QStringView text);
    // Group 1 of the first match of IdPattern in text; empty when there is none.
    static QString id(QStringView text);
    // text with every match of LinkPattern replaced by its group 1.
    static QString replaceLinks(QStringView text);
};
