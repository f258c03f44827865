#pragma once

#include <QString>

// One message of a thread; every field is empty when absent.
struct MessageRecord {
    QString name;
    QString mail;
    QString date; // "2005/03/17(木) 12:34:56", or "あぼーん" for a deleted message
    QString body; // keeps the service's "<br>" line separators
    QString id; // without the "ID:" prefix
    QString host; // remote host (まちＢＢＳ only)

    bool operator==(const MessageRecord &other) const = default;
};
