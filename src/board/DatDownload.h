#pragma once

#include <QByteArray>
#include <QString>

class HttpClient;

// One fetch of a 2ch-style thread file. When the size of the file as last received is known, only
// what was added since is asked for: from the last byte already held (a line feed), so that an
// answer that does not start with it shows that an earlier message changed. Anything that does
// not fit the bytes held is fetched whole.
class DatDownload
{
public:
    // The thread file as last received: its size in bytes (0: nothing held) and Last-Modified.
    struct Held {
        qint64 size = 0;
        QByteArray lastModified;
    };

    enum class Outcome {
        Whole,     // bytes: the whole file
        Appended,  // bytes: whole lines added after the bytes held
        Unchanged, // nothing new
        Gone,      // the file is not served (404, 403, 410)
        Failed,
        Cancelled,
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        QByteArray bytes;
        Held held; // the file as held after this fetch
    };

    static Result fetch(HttpClient &http, const QString &url, const Held &held);

    // "bytes FIRST-LAST/TOTAL" fits a range asked from `from` that brought `length` bytes of a
    // file that ends there (TOTAL may be "*").
    static bool rangeFits(const QByteArray &contentRange, qint64 from, qint64 length);
};
