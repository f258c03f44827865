#pragma once

#include <QByteArray>
#include <QList>
#include <utility>
#include <QtGlobal>

// What became of the HTTP client's last request: a plain value the caller reads afterwards.
struct DownloadResult {
    enum class Status {
        None,       // no request made yet
        Success,    // a 2xx answer with its whole body
        Failed,     // no answer, a broken connection, a redirect that never ends or a bad address
        HttpError,  // a whole answer whose status is not 2xx (httpStatus says which)
        Incomplete, // the body ended before its Content-Length
        TimedOut,   // no answer in time, the overall deadline passed, or too slow a transfer
        Cancelled,  // given up (HttpClient::Abort)
        TooLarge,   // the body passed the size bound; reading stopped there
    };

    Status status = Status::None;
    int httpStatus = 0;    // 0 when no status line arrived
    qint64 received = 0;   // body bytes read
    qint64 expected = -1;  // Content-Length; -1 when absent or not a number
    QByteArray lastModified; // the Last-Modified header as sent; empty when absent
    QByteArray contentRange; // the Content-Range header as sent; empty when absent
    QList<std::pair<QByteArray, QByteArray>> headers; // every header of the answer, as sent

    // The first header of that name (case ignored); empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return QByteArray();
    }

    bool ok() const { return status == Status::Success; }
};
