#pragma once

#include <QByteArray>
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
    QByteArray serviceError; // the ERROR header (したらば tells errors in it); empty when absent

    bool ok() const { return status == Status::Success; }
};
