#pragma once

#include <QList>
#include <QStringView>

// Reads a board-menu page in today's form ("BBS MENU for …"): category headings are <B>…</B>,
// boards are links to "scheme://host/board/" or "//host/board/", with tags in any letter case,
// quoted or unquoted addresses and any other attributes. Every other link (a page, a file:,
// javascript: or relative address, a site's front page) is no board and is skipped.
class MenuPageScanner {
public:
    struct Item {
        enum class Kind { Heading, Board } kind;
        qsizetype nameAt;
        qsizetype nameLength;
        qsizetype urlAt;     // Board: the address as written
        qsizetype urlLength;
        bool schemeRelative; // Board: written "//host/board/"
    };

    // The headings and boards of page, in page order. False when the page is cut off: a heading
    // without "</b>", or a link tag or link text that does not end.
    static bool scan(QStringView page, QList<Item> &items);
    // Whether address is a board's: http, https or "//", a host (with a port), one folder, "/".
    // schemeRelative tells which form it is.
    static bool isBoardAddress(QStringView address, bool &schemeRelative);
    // The title's service name when page is titled "BBS MENU for <name>"; false when it is not.
    static bool menuTitle(QStringView page, QStringView &name);
};
