// ThreadData: まちＢＢＳ threads served as read.pl pages.
#include "board/ThreadData.h"

#include "board/HttpClient.h"
#include "board/MachiPageConverter.h"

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
