#include "board/MenuPageScanner.h"

#include "base/TextScan.h"

using namespace Qt::StringLiterals;

namespace
{

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The first "<" at or after from that opens needle (lower-case ASCII, matched in any case).
qsizetype findTag(QStringView page, QLatin1StringView needle, qsizetype from)
{
    for (qsizetype at = TextScan::indexOf(page, u'<', from); at >= 0; at = TextScan::indexOf(page, u'<', at + 1)) {
        if (TextScan::startsWithNoCase(page, at, needle))
            return at;
    }
    return -1;
}

bool opensLink(QStringView page, qsizetype at)
{
    return TextScan::startsWithNoCase(page, at, "<a"_L1) && at + 2 < page.size() && isSpace(page[at + 2]);
}

// The "</a>" that closes a link's text from `from` on; reopened when another link opens first
// (its position is returned then). -1 when neither comes.
qsizetype linkEnd(QStringView page, qsizetype from, bool &reopened)
{
    for (qsizetype at = TextScan::indexOf(page, u'<', from); at >= 0; at = TextScan::indexOf(page, u'<', at + 1)) {
        if (TextScan::startsWithNoCase(page, at, "</a>"_L1))
            return at;
        if (opensLink(page, at)) {
            reopened = true;
            return at;
        }
    }
    return -1;
}

// The ">" that ends the tag opened at `at`, outside quoted values; -1 when the tag never ends.
qsizetype tagEnd(QStringView page, qsizetype at)
{
    // Mostly no quote comes before the first ">".
    const qsizetype gt = TextScan::indexOf(page, u'>', at + 1);
    if (gt < 0 || !TextScan::hasAnyOf(page.mid(at, gt - at), u'"', u'\'', u'\''))
        return gt;
    char16_t quote = 0;
    for (qsizetype i = at + 1; i < page.size(); ++i) {
        const char16_t c = page[i].unicode();
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i;
        }
    }
    return -1;
}

// The value of the href attribute among attrs, as a range of page; false when there is none.
bool hrefValue(QStringView page, qsizetype begin, qsizetype end, qsizetype &at, qsizetype &length)
{
    // Searches stay inside the tag: a page of tags without an address is read in one pass.
    const QStringView tag = page.first(end);
    for (qsizetype i = TextScan::indexOfAny(tag, u'h', u'H', u'H', begin); i >= 0 && i + 4 <= end;
         i = TextScan::indexOfAny(tag, u'h', u'H', u'H', i + 1)) {
        if (!TextScan::startsWithNoCase(page, i, "href"_L1) || !isSpace(page[i - 1]))
            continue;
        qsizetype p = i + 4;
        while (p < end && isSpace(page[p]))
            ++p;
        if (p >= end || page[p] != u'=')
            continue;
        ++p;
        while (p < end && isSpace(page[p]))
            ++p;
        if (p < end && (page[p] == u'"' || page[p] == u'\'')) {
            const qsizetype close = page.indexOf(page[p], p + 1);
            if (close < 0 || close > end)
                return false;
            at = p + 1;
            length = close - at;
            return true;
        }
        // Unquoted: up to a blank or the tag's end (a CR or FF left in it makes it no board's address).
        qsizetype q = TextScan::indexOfAny(tag, u' ', u'\t', u'\n', p);
        if (q < 0)
            q = end;
        at = p;
        length = q - p;
        return length > 0;
    }
    return false;
}

bool isHostChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-';
}

bool isFolderChar(QChar c)
{
    return isHostChar(c) || c == u'_' || c == u'+';
}

} // namespace

bool MenuPageScanner::isBoardAddress(QStringView address, bool &schemeRelative)
{
    qsizetype p = 0;
    schemeRelative = false;
    if (TextScan::startsWithNoCase(address, 0, "http://"_L1))
        p = 7;
    else if (TextScan::startsWithNoCase(address, 0, "https://"_L1))
        p = 8;
    else if (address.startsWith(u"//"))
        p = 2, schemeRelative = true;
    else
        return false;
    const qsizetype host = p;
    while (p < address.size() && isHostChar(address[p]))
        ++p;
    if (p == host || address[host] == u'.' || address[host] == u'-')
        return false;
    if (p < address.size() && address[p] == u':') {
        const qsizetype port = ++p;
        while (p < address.size() && address[p].isDigit() && address[p].unicode() < 0x80)
            ++p;
        if (p == port || p - port > 5)
            return false;
    }
    if (p >= address.size() || address[p] != u'/')
        return false;
    const qsizetype folder = ++p;
    while (p < address.size() && isFolderChar(address[p]))
        ++p;
    const QStringView name = address.mid(folder, p - folder);
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // The folder ends the address: "/board/" and nothing after it.
    return p + 1 == address.size() && address[p] == u'/';
}

bool MenuPageScanner::menuTitle(QStringView page, QStringView &name)
{
    static constexpr QLatin1StringView open("<title>bbs menu for ");
    const qsizetype at = findTag(page, open, 0);
    if (at < 0)
        return false;
    const qsizetype start = at + open.size();
    const qsizetype close = findTag(page, "</title>"_L1, start);
    if (close < 0)
        return false;
    name = page.mid(start, close - start).trimmed();
    return !name.isEmpty();
}

bool MenuPageScanner::scan(QStringView page, QList<Item> &items)
{
    items.clear();
    const qsizetype n = page.size();
    for (qsizetype i = TextScan::indexOf(page, u'<', 0); i >= 0 && i < n; i = TextScan::indexOf(page, u'<', i)) {
        const bool heading
            = TextScan::startsWithNoCase(page, i, "<b"_L1) && i + 2 < n && (page[i + 2] == u'>' || isSpace(page[i + 2]));
        const bool link = opensLink(page, i);
        if (!heading && !link) {
            ++i;
            continue;
        }
        const qsizetype end = tagEnd(page, i);
        if (end < 0)
            return false;
        bool reopened = false;
        const qsizetype close = heading ? findTag(page, "</b>"_L1, end + 1) : linkEnd(page, end + 1, reopened);
        if (close < 0)
            return false;
        if (reopened) {
            // A link left open before the next one names nothing; the next one is read on its own.
            i = end + 1;
            continue;
        }
        const qsizetype nameAt = end + 1;
        if (heading) {
            items.append(Item { Item::Kind::Heading, nameAt, close - nameAt, 0, 0, false });
        } else {
            qsizetype urlAt = 0;
            qsizetype urlLength = 0;
            bool relative = false;
            if (hrefValue(page, i + 2, end, urlAt, urlLength) && isBoardAddress(page.mid(urlAt, urlLength), relative))
                items.append(Item { Item::Kind::Board, nameAt, close - nameAt, urlAt, urlLength, relative });
        }
        i = close + 4;
    }
    return true;
}
