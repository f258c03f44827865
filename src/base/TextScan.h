#pragma once

#include <QStringView>

// Searches over UTF-16 text eight code units at a time, for the loops that read whole pages.
class TextScan
{
public:
    // The first c in text at or after from; -1 when there is none.
    static qsizetype indexOf(QStringView text, char16_t c, qsizetype from = 0);
    // Whether text holds a surrogate code unit, paired or not.
    static bool hasSurrogate(QStringView text);
};
