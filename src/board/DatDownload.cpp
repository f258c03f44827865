#include "board/DatDownload.h"

#include "board/HttpClient.h"

namespace
{

using Outcome = DatDownload::Outcome;

// What a request that brought no body stands for.
Outcome failure(const DownloadResult &result)
{
    if (result.status == DownloadResult::Status::Cancelled)
        return Outcome::Cancelled;
    if (result.status != DownloadResult::Status::HttpError)
        return Outcome::Failed;
    switch (result.httpStatus) {
    case 403:
    case 404:
    case 410:
        return Outcome::Gone;
    default:
        return Outcome::Failed;
    }
}

// The whole file in a 2xx answer. A cut-off last line is not held: the next fetch asks for it
// again, so Last-Modified, which would hide it, is not kept either.
DatDownload::Result wholeAnswer(const QByteArray &body, const DownloadResult &answer)
{
    DatDownload::Result result;
    result.outcome = Outcome::Whole;
    result.bytes = body;
    result.held.size = body.lastIndexOf('\n') + 1;
    if (result.held.size == body.size())
        result.held.lastModified = answer.lastModified;
    return result;
}

DatDownload::Result whole(HttpClient &http, const QString &url)
{
    QString location;
    const QByteArray body = http.getPart(url, -1, QByteArray(), location);
    const DownloadResult &answer = http.lastResult();
    if (!answer.ok()) {
        DatDownload::Result result;
        result.outcome = failure(answer);
        return result;
    }
    return wholeAnswer(body, answer);
}

} // namespace

bool DatDownload::rangeFits(const QByteArray &contentRange, qint64 from, qint64 length)
{
    // "bytes 123-456/457"
    if (!contentRange.startsWith("bytes ") || length <= 0)
        return false;
    const QByteArray spec = contentRange.mid(6);
    const qsizetype dash = spec.indexOf('-');
    const qsizetype slash = spec.indexOf('/');
    if (dash < 0 || slash < dash)
        return false;
    bool okFirst = false;
    bool okLast = false;
    const qint64 first = spec.left(dash).toLongLong(&okFirst);
    const qint64 last = spec.mid(dash + 1, slash - dash - 1).toLongLong(&okLast);
    if (!okFirst || !okLast || first != from || last != from + length - 1)
        return false;
    const QByteArray total = spec.mid(slash + 1);
    bool okTotal = false;
    return total == "*" || (total.toLongLong(&okTotal) == last + 1 && okTotal);
}

DatDownload::Result DatDownload::fetch(HttpClient &http, const QString &url, const Held &held)
{
    if (held.size <= 0)
        return whole(http, url);
    const qint64 from = held.size - 1;
    QString location;
    const QByteArray body = http.getPart(url, from, held.lastModified, location);
    const DownloadResult &answer = http.lastResult();
    Result result;
    result.held = held;
    if (answer.httpStatus == 304 && answer.status == DownloadResult::Status::HttpError) {
        result.outcome = Outcome::Unchanged;
        return result;
    }
    // 416: the file is shorter than held, an earlier message changed.
    if (answer.httpStatus == 416 && answer.status == DownloadResult::Status::HttpError)
        return whole(http, url);
    if (!answer.ok()) {
        result.outcome = failure(answer);
        return result;
    }
    // The server sent the whole file in spite of the range.
    if (answer.httpStatus != 206)
        return wholeAnswer(body, answer);
    // The part must start with the line feed held last and be the part asked for: otherwise an
    // earlier message changed (or the server misread the range) and only the whole file tells.
    if (!body.startsWith('\n') || !rangeFits(answer.contentRange, from, body.size()))
        return whole(http, url);
    const qsizetype lineEnd = body.lastIndexOf('\n');
    result.bytes = body.mid(1, lineEnd);
    result.outcome = result.bytes.isEmpty() ? Outcome::Unchanged : Outcome::Appended;
    result.held.size = held.size + result.bytes.size();
    // A part that ends mid-line is asked for again; Last-Modified would hide it.
    result.held.lastModified = lineEnd + 1 == body.size() ? answer.lastModified : QByteArray();
    return result;
}
