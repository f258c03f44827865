#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <ostream>

// Readable QString values in test failure messages (non-ASCII shown as \uXXXX).
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"';
    for (const QChar c : s) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            *os << char(c.unicode());
        } else {
            char buffer[8];
            // Works per UTF-16 unit, so a surrogate pair prints as two escapes; the 8-byte buffer
            // fits the six characters plus the terminator.
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c.unicode()));
            *os << buffer;
        }
    }
    *os << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list.at(i), os);
    }
    *os << '}';
}
