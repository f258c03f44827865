#pragma once

#include "board/MessageRecord.h"

#include <QList>
#include <QStringView>

#include <optional>

// The numbered lines today's まちＢＢＳ serves a thread in (offlaw.cgi, second form), seven fields
// each: "NUMBER<>NAME<>MAIL<>DATE ID:x<>BODY<>TITLE<>HOST", the title on message 1 only. A deleted
// message is missing (a gap in the numbers) or has "あぼーん" for its date.
class OfflawParser
{
public:
    // Numbers above this are not messages (the thread could not be logged).
    static constexpr int MaxMessages = 32767;

    struct Message {
        int number = 0;
        MessageRecord record;
    };

    // The whole lines of text (a last line without its line feed waits for the next fetch) as
    // messages, numbers rising, each above `after`. Nothing (nullopt) when any whole line is no
    // such message: fields missing or extra, no number, a number out of range, repeated or going
    // backwards. An error body ("<ERROR>…", a sentence) fails the same way.
    static std::optional<QList<Message>> parse(QStringView text, int after = 0);

    // The messages added to records (message n at index n - 1), each gap a deleted message.
    static void appendTo(QList<MessageRecord> &records, const QList<Message> &messages);
};
