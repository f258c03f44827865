#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Where the parts of one subject.txt line lie: key, extension, separator, title and count, as
// ranges of the line (the groups 1 to 5 of Pattern).
struct SubjectLineParts {
    qsizetype keyLength = 0; // the key is line[0, keyLength); ".dat" or ".cgi" follows it
    qsizetype separatorLength = 0; // 2 for "<>", 1 for ","
    qsizetype titleStart = 0;
    qsizetype titleEnd = 0; // the opening bracket of the count
    qsizetype countStart = 0;
    qsizetype countEnd = 0; // the closing bracket, the line's last character

    QStringView key(QStringView line) const { return line.first(keyLength); }
    QStringView title(QStringView line) const { return line.sliced(titleStart, titleEnd - titleStart); }
    QStringView count(QStringView line) const { return line.sliced(countStart, countEnd - countStart); }
    // The line and the five groups, as Regex::Match::groups would hold them.
    QStringList groups(QStringView line) const;
};

// Reads subject.txt lines as Pattern does (case-sensitive, "." taking neither CR nor LF, "$"
// only at the very end) without running a regular expression, which is the cost of a board's
// thread list. Both forms: "key.dat<>title (count)" and "key.cgi,title(count)".
class SubjectLineMatcher
{
public:
    // The line's definition; the matcher gives exactly its accept/reject and groups.
    static const QString Pattern;

    // False when Pattern does not match line; parts is then left as it was.
    static bool match(QStringView line, SubjectLineParts &parts);
};
