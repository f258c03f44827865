#pragma once

#include <QList>
#include <QString>

// What speech-dispatcher's log at level 5 tells of its clients: every SSIP line a client sent
// ("FD:DATA:|...") and every reply or event it was sent ("FD:REPLY:|..."). From these: the texts
// each client had spoken, the cancels each one asked for, and the texts of one client that were
// cancelled at another client's request. A file descriptor is reused after a client leaves, so
// each entry carries the client name set on it at that moment.
class SpeechdLog
{
public:
    struct Utterance {
        QString client;
        QString text; // SSML marks taken off
        int entry;    // place in the log, in entries
    };
    struct Cancel {
        QString client;
        QString scope; // "self", "all" or a client number, as sent
        int entry;
    };
    struct Cut {
        QString victim; // the client whose text was cancelled
        QString by;     // the client whose CANCEL or STOP did it
        int entry;
    };

    static SpeechdLog parse(const QString &log);

    QList<Utterance> spoken;
    QList<Cancel> cancels;
    QList<Cut> cuts;
    int entries = 0;
};
