#pragma once

#include <QtGlobal>

#include "text/PartKind.h"

// One spoken part of a prepared message.
struct MessagePart {
    qint32 start = 0; // offset of the part in the whole display text (UTF-16 code units)
    qint32 length = 0; // length of the part's display text
    PartKind kind = PartKind::Plain;
    bool para_top = false; // the part begins a paragraph

    bool operator==(const MessagePart &other) const = default;
};
