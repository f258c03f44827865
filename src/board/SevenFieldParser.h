#pragma once

#include "board/MessageRecord.h"

#include <QList>
#include <QStringView>

// Reads a thread served as numbered lines of seven "<>" fields,
// "NUMBER<>NAME<>MAIL<>DATE<>BODY<>TITLE<>LAST", as したらば's rawmode.cgi and まちＢＢＳ's
// offlaw.cgi v2 serve it. The services differ in the last field only (named by the constructor);
// a DATE that holds "ID:x" gives the ID either way. A number missing between two lines is a
// deleted message.
class SevenFieldParser
{
public:
    enum class LastField { Id, Host };

    // Numbers above this are no messages (the logs and lists cannot count further).
    static constexpr int MaxMessages = 32767;

    explicit SevenFieldParser(LastField last) : m_last(last) { }

    struct Result {
        // Every whole line was a message of seven fields and the numbers rose from `from` on;
        // when false, records is empty.
        bool ok = false;
        // Messages from..the last number that came; a missing number is a deleted message.
        QList<MessageRecord> records;
    };

    // text: a reply that was asked for the messages from number `from` on. Only lines ended by a
    // line feed count (a cut-off last one waits for the next fetch); an empty reply is ok and
    // brings nothing.
    Result parse(QStringView text, int from) const;

    // The record of a deleted message, as a thread file's deleted line reads.
    static MessageRecord deletedRecord();

private:
    // One line as a record; false when it is no message of seven fields with a number.
    bool parseLine(QStringView line, int &number, MessageRecord &rec) const;

    LastField m_last;
};
