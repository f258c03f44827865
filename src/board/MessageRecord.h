#pragma once

#include <QString>

// One message of a thread; every field is empty when absent. Fields keep the service's character
// references ("&lt;", "&#169;"); the texts made for showing and speaking decode them.
struct MessageRecord {
    QString name;
    QString mail;
    QString date; // "2005/03/17(木) 12:34:56", or "あぼーん" for a deleted message
    // As the service serves it: "<br>" line separators, links reduced to their text, character
    // references not decoded (they are decoded, by EntityDecoder, only where text is shown).
    QString body;
    QString id; // without the "ID:" prefix
    QString host; // remote host (まちＢＢＳ only)

    bool operator==(const MessageRecord &other) const = default;
};
