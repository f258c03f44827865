#pragma once

#include <QString>
#include <QStringView>

// Character references of HTML as the services write them in titles, names and messages:
// every named reference of HTML that ends in ";" (names are case-sensitive), and numeric ones
// ("&#169;", "&#x263A;", the ";" optional as in HTML). Decoded in one pass, so "&amp;lt;"
// gives "&lt;". A number in 0x80-0x9F means the Windows-1252 character; a reference to a
// control character (tab and line breaks included), to a surrogate, to 0 or past U+10FFFF
// gives U+FFFD. Anything else, an unknown name included, stays as it is.
class EntityDecoder
{
public:
    static QString decode(const QString &text);
    // The text written so that decode gives it back: each "&" as "&amp;".
    static QString escapeAmpersands(const QString &text);
};
