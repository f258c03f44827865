#pragma once

#include <QString>

// The user's reading conversions. The rules file is read by a later step of the project;
// until rules are loaded, Convert returns the text unchanged.
class ReadConv {
public:
    virtual ~ReadConv() = default;
    virtual QString convert(const QString &text) const { return text; }
};
