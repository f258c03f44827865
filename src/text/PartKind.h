#pragma once

#include <QtGlobal>

// What a spoken text is; decides its pitch and what Enter does on it. A quotation carries its
// level: level N is `Quotation` + N - 1. Any other value is read as a quotation too.
enum class PartKind : qint16 {
    Plain = 0,
    Link = 1,
    MailAddress = 2,
    PitchTagged = 3, // holds "&&pitch;" markers, each part spoken at its own pitch
    Quotation = 4, // quotation level 1
};

constexpr PartKind quotationPart(int level)
{
    return PartKind(qint16(int(PartKind::Quotation) + level - 1));
}

constexpr bool isLinkPart(PartKind kind)
{
    return kind == PartKind::Link || kind == PartKind::MailAddress;
}
