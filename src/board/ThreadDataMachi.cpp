// ThreadData: まちＢＢＳ threads, as numbered lines (today) or as read.pl pages.
#include "board/ThreadData.h"

#include "board/HttpClient.h"
#include "board/MachiPageConverter.h"
#include "board/MachiService.h"
#include "board/OfflawParser.h"

void ThreadData::noteFetchFailure()
{
    m_fetch = m_http->lastResult().status == DownloadResult::Status::Cancelled ? Fetch::Cancelled : Fetch::Failed;
}

bool ThreadData::getHtmlData(const QString &url)
{
    if (!m_http)
        return false;
    QString location;
    QString nkf;
    const QString page = m_http->get2(url, QString(), location, nkf);
    if (page.isEmpty()) {
        noteFetchFailure();
        return false;
    }
    // A page that cannot be cut, or has no message (an error or maintenance page), leaves the
    // records and the log as they were.
    std::optional<QList<MessageRecord>> records = MachiPageConverter::convert(page);
    m_fetch = Fetch::Failed;
    if (!records || records->isEmpty() || !replaceRecords(std::move(*records)))
        return false;
    saveLog();
    return true;
}

bool ThreadData::getNumberedLines()
{
    const auto service = BoardService::forThread(m_url);
    const auto *machi = dynamic_cast<const MachiService *>(service.get());
    if (!m_http || !machi)
        return false;
    const int held = loadedCount();
    const QString url = held > 0 ? machi->threadPartUrl(m_key, held + 1) : machi->threadFileUrl(m_key);
    QString location;
    const QByteArray bytes = m_http->getPart(url, -1, QByteArray(), location);
    if (!m_http->lastResult().ok()) {
        noteFetchFailure();
        return false;
    }
    const QString text = JapaneseDecoder::decodeAs(bytes, JapaneseDecoder::Encoding::ShiftJis);
    m_fetch = Fetch::Failed;
    std::optional<QList<OfflawParser::Message>> added = OfflawParser::parse(text, held);
    if (held > 0 && added && added->isEmpty()) {
        m_fetch = Fetch::Unchanged;
        return true;
    }
    if (held > 0 && added) {
        OfflawParser::appendTo(m_records, *added);
        m_max = std::max(m_max, loadedCount());
        m_fetch = Fetch::Appended;
        noteSave(appendLog(held));
        return true;
    }
    // The whole thread: asked for so, or sent from message 1 again in spite of the number asked.
    // An error body, or lines out of order, change nothing.
    std::optional<QList<OfflawParser::Message>> whole = held > 0 ? OfflawParser::parse(text) : added;
    if (!whole || whole->isEmpty() || (held > 0 && whole->first().number != 1))
        return false;
    QList<MessageRecord> records;
    OfflawParser::appendTo(records, *whole);
    if (!replaceRecords(std::move(records)))
        return false;
    saveLog();
    return true;
}
