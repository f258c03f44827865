// ThreadData: fetching a 2ch-style thread file, whole or what was added since the last fetch, and
// a dropped thread from the service's past logs.
#include "board/ThreadData.h"

#include "base/TextScan.h"
#include "board/BoardService.h"
#include "board/HttpClient.h"
#include "board/PageDecoder.h"
#include "board/ReadCgiPageConverter.h"
#include "board/SevenFieldParser.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace
{

// A thread file has at least one whole line, and its first line has the five fields of a
// message. An error or maintenance page has neither and must not replace the log.
bool isThreadFile(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return false;
    return QStringView(text).left(end).count(QLatin1String("<>")) == 4;
}

// Removes every "<b>" and "</b>" in any case, as a global replace of "<\\/?b>" would: the two
// never overlap, and "b" has no case partner outside ASCII.
void removeBold(QString &text)
{
    const char16_t *c = QStringView(text).utf16();
    const qsizetype n = text.size();
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = TextScan::indexOfTag(text, u'b'); at >= 0; at = TextScan::indexOfTag(text, u'b', at + 1)) {
        const qsizetype slash = c[at + 1] == u'/' ? 1 : 0;
        if (at + slash + 3 > n || (c[at + slash + 1] | 0x20) != u'b' || c[at + slash + 2] != u'>')
            continue;
        if (out.isNull())
            out.reserve(n);
        out.append(QStringView(c + copied, at - copied));
        copied = at + slash + 3;
        at = copied - 1;
    }
    if (out.isNull())
        return;
    out.append(QStringView(c + copied, n - copied));
    text = out;
}

// The records of the whole lines of a thread file's text (a cut-off last line is left out).
QList<MessageRecord> datRecords(QStringView text)
{
    QList<MessageRecord> records;
    qsizetype start = 0;
    TextScan::forEach(text, u'\n', [&](qsizetype end) {
        records.append(ThreadData::convertDatLine(text.sliced(start, end - start)));
        start = end + 1;
        return start;
    });
    return records;
}

constexpr int StateFields = 4; // size, messages, encoding, Last-Modified

} // namespace

bool ThreadData::getDatData()
{
    if (!m_http)
        return false;
    // http:, "", host, test, read.cgi, board, key
    const QStringList parts = m_url.split(QLatin1Char('/'));
    if (parts.size() < 7)
        return false;
    // The file is fetched with the thread's own scheme and host; what was fetched before counts
    // only while the records are its messages.
    const auto service = BoardService::forThread(m_url);
    if (m_held.messages != loadedCount())
        m_held = HeldFile {};
    const DatDownload::Result got = DatDownload::fetch(*m_http, service->threadFileUrl(parts.at(6)), m_held.file);
    m_fetch = Fetch::Failed;
    switch (got.outcome) {
    case DatDownload::Outcome::Cancelled:
        m_fetch = Fetch::Cancelled;
        return false;
    case DatDownload::Outcome::Failed:
        return false;
    case DatDownload::Outcome::Unchanged:
        m_fetch = Fetch::Unchanged;
        m_held.file = got.held;
        return true;
    case DatDownload::Outcome::Appended:
        return takeAddedLines(got.bytes, got.held);
    case DatDownload::Outcome::Whole: {
        // Later parts of the file are read in the encoding the whole was read in.
        JapaneseDecoder::Encoding encoding = JapaneseDecoder::Encoding::ShiftJis;
        QString text = PageDecoder::decodePage(got.bytes, &encoding);
        if (isThreadFile(text))
            return takeWholeFile(std::move(text), got.held, encoding);
        // A page in the file's place (a redirect to the board, an error page): the file is gone.
        return readPastLog(parts.at(6));
    }
    case DatDownload::Outcome::Gone:
        return readPastLog(parts.at(6));
    }
    return false;
}

bool ThreadData::getNumberedData(const BoardService &service)
{
    if (!m_http)
        return false;
    // The messages loaded are the first ones served: only those after them are asked for.
    const int from = loadedCount() + 1;
    QString location;
    const QByteArray body = m_http->getPart(service.numberedThreadUrl(m_key, from), -1, QByteArray(), location);
    const DownloadResult &answer = m_http->lastResult();
    m_fetch = answer.status == DownloadResult::Status::Cancelled ? Fetch::Cancelled : Fetch::Failed;
    if (!answer.ok())
        return false;
    switch (service.numberedAnswer(answer, body)) {
    case BoardService::NumberedAnswer::Archived:
        return readPastLog(m_key);
    case BoardService::NumberedAnswer::Missing:
        return false;
    case BoardService::NumberedAnswer::Messages:
        break;
    }
    QString text = JapaneseDecoder::decodeAs(body, service.numberedEncoding());
    // Bytes that are no characters of the encoding: a broken answer, which must not reach the log.
    if (text.contains(QChar::ReplacementCharacter))
        return false;
    removeBold(text);
    const SevenFieldParser parser(service.numberedLastField());
    SevenFieldParser::Result got = parser.parse(text, from);
    // A server that sends the whole thread again, from message 1, in spite of the number asked.
    const bool whole = from == 1
        || (!got.ok && text.startsWith(QLatin1String("1<>")) && (got = parser.parse(text, 1)).ok);
    // A thread never shrinks: a whole answer shorter than the log on disk replaces nothing.
    if (!got.ok || (whole && got.records.size() < std::max<qsizetype>(logLineCount(), loadedCount())))
        return false;
    if (got.records.isEmpty()) {
        m_fetch = Fetch::Unchanged;
        return true;
    }
    if (whole)
        m_records.clear();
    m_records.append(std::move(got.records));
    m_fetch = whole ? Fetch::Replaced : Fetch::Appended;
    m_max = std::max(m_max, loadedCount());
    noteSave(whole ? saveLog() : appendLog(from - 1));
    return true;
}

bool ThreadData::readPastLog(const QString &fileKey)
{
    const auto service = BoardService::forThread(m_url);
    for (const BoardService::PastLog &past : service->pastLogs(fileKey)) {
        QString location;
        QString nkf;
        if (!past.page) {
            const DatDownload::Result got = DatDownload::fetch(*m_http, past.url, DatDownload::Held {});
            if (got.outcome == DatDownload::Outcome::Cancelled) {
                m_fetch = Fetch::Cancelled;
                return false;
            }
            // Past logs are not fetched in parts: nothing is held for them (nor their encoding).
            if (got.outcome == DatDownload::Outcome::Whole
                && takeWholeFile(PageDecoder::decodePage(got.bytes), DatDownload::Held {},
                    JapaneseDecoder::Encoding::ShiftJis))
                return true;
            continue;
        }
        const QString page = m_http->get2(past.url, QString(), location, nkf);
        if (m_http->lastResult().status == DownloadResult::Status::Cancelled) {
            m_fetch = Fetch::Cancelled;
            return false;
        }
        if (takeWholeFile(ReadCgiPageConverter::toDat(page), DatDownload::Held {}, JapaneseDecoder::Encoding::ShiftJis))
            return true;
    }
    return false;
}

bool ThreadData::takeWholeFile(QString text, const DatDownload::Held &held, JapaneseDecoder::Encoding encoding)
{
    removeBold(text);
    if (!isThreadFile(text))
        return false;
    // Only lines ended by a line feed count; a cut-off last line waits for the next download.
    if (!replaceRecords(datRecords(text)))
        return false;
    m_held = HeldFile { held, loadedCount(), encoding };
    if (loadedCount() >= 1 && saveLog())
        saveHeld();
    return true;
}

bool ThreadData::replaceRecords(QList<MessageRecord> records)
{
    // A thread never shrinks (a deleted message keeps its number): fewer messages are not the
    // whole of this thread and replace nothing.
    if (records.size() < std::max(loadedCount(), logLineCount()))
        return false;
    m_records = std::move(records);
    m_fetch = Fetch::Replaced;
    m_max = std::max(m_max, loadedCount());
    return true;
}

bool ThreadData::takeAddedLines(const QByteArray &bytes, const DatDownload::Held &held)
{
    QString text = JapaneseDecoder::decodeAs(bytes, m_held.encoding);
    removeBold(text);
    QList<MessageRecord> added = datRecords(text);
    // What follows the held bytes must be further messages; anything else is no part of this
    // thread file, and the whole file tells what it is now.
    if (added.isEmpty() || !isThreadFile(text)) {
        m_held = HeldFile {};
        return getDatData();
    }
    const int from = loadedCount();
    m_records.append(added);
    m_fetch = Fetch::Appended;
    m_held.file = held;
    m_held.messages = loadedCount();
    m_max = std::max(m_max, loadedCount());
    // The state is written when the thread is left: until then a reload needs only memory, and
    // a state left behind by a crash names fewer messages than the log, which means a whole fetch.
    m_heldUnsaved = noteSave(appendLog(from));
    return true;
}

bool ThreadData::readHeld()
{
    m_held = HeldFile {};
    if (m_statePath.isEmpty() || !QFileInfo::exists(m_logPath))
        return false;
    QFile file(m_statePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = file.readLine(1024).trimmed().split(',');
    if (fields.size() < StateFields)
        return false;
    bool okSize = false;
    bool okMessages = false;
    bool okEncoding = false;
    HeldFile held;
    held.file.size = fields.at(0).toLongLong(&okSize);
    held.messages = fields.at(1).toInt(&okMessages);
    const int encoding = fields.at(2).toInt(&okEncoding);
    if (!okSize || !okMessages || !okEncoding || held.file.size <= 0 || held.messages <= 0 || encoding < 0
        || encoding > int(JapaneseDecoder::Encoding::Utf8))
        return false;
    held.encoding = JapaneseDecoder::Encoding(encoding);
    // Last-Modified holds commas of its own.
    held.file.lastModified = fields.mid(StateFields - 1).join(',');
    m_held = held;
    return true;
}

void ThreadData::saveHeld()
{
    m_heldUnsaved = false;
    if (m_statePath.isEmpty())
        return;
    if (m_held.file.size <= 0) {
        if (QFileInfo::exists(m_statePath))
            m_work.removeFile(m_statePath);
        return;
    }
    const QByteArray line = QByteArray::number(m_held.file.size) + ',' + QByteArray::number(m_held.messages) + ','
        + QByteArray::number(int(m_held.encoding)) + ',' + m_held.file.lastModified + "\r\n";
    // A state that cannot be written is removed: the next fetch is then a whole one.
    if (!m_work.writeBytes(m_statePath, line, LineFile::Sync::Cached))
        m_work.removeFile(m_statePath);
}
