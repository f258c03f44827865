#pragma once

#include <span>

// HTML's named character references (generated, see HtmlEntityTable.cpp).
class HtmlEntityTable
{
public:
    struct Entry {
        const char *name; // without "&" and ";"
        const char16_t *text; // one or two characters
    };

    // Sorted by name, byte by byte (names are case-sensitive ASCII).
    static std::span<const Entry> entries();
    static const int LongestName;
};
