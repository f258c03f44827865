#include "board/ThreadData.h"

#include "base/Cp932.h"
#include "base/EntityDecoder.h"
#include "base/LineFile.h"
#include "base/Regex.h"
#include "base/SafePath.h"
#include "base/TextScan.h"
#include "board/BoardList.h"
#include "board/BoardService.h"
#include "board/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace
{

const QString LineBreakBr = QStringLiteral("<br>");
const QString CommaMark = QStringLiteral("\\t1;");
// The seventh field of a log line written since bodies keep the service's character references.
// A line without it has its references decoded already (and a typed "<br>" can no longer be told
// from the service's): its "&" are escaped on reading, so it reads as it always did.
const QLatin1StringView ServedBodyMark("1");

// The board folder for "category\board", or empty when it is not two safe names.
QString boardDirectory(const QString &workdir, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('\\'));
    if (parts.size() != 2 || !SafePath::isSafeComponent(parts.at(0))
        || !SafePath::isSafeComponent(parts.at(1)))
        return QString();
    return SafePath::resolve(workdir, path);
}

// Encodes text into bytes at used, growing bytes as needed (the log is built in one buffer
// without resizing it for each piece).
void addText(QByteArray &bytes, qsizetype &used, QStringView text)
{
    const qsizetype room = Cp932::maxBytes(text.size());
    if (used + room > bytes.size())
        bytes.resize(std::max(used + room, 2 * bytes.size()));
    used += Cp932::encodeInto(text, bytes.data() + used);
}

void addAscii(QByteArray &bytes, qsizetype &used, QLatin1StringView ascii)
{
    if (used + ascii.size() > bytes.size())
        bytes.resize(std::max(used + ascii.size(), 2 * bytes.size()));
    std::copy(ascii.begin(), ascii.end(), bytes.data() + used);
    used += ascii.size();
}

// Adds a log field: commas as "\\t1;", and no line break that would split the line (a break in
// the body is kept as the service's "<br>").
void addLogField(QByteArray &bytes, qsizetype &used, const QString &text, bool body)
{
    if (!TextScan::hasAnyOf(text, u',', u'\r', u'\n')) {
        addText(bytes, used, text);
        return;
    }
    QString field = text;
    field.replace(QLatin1Char(','), CommaMark);
    const QString brk = body ? LineBreakBr : QStringLiteral(" ");
    field.replace(QLatin1String("\r\n"), brk);
    field.replace(QLatin1Char('\r'), brk);
    field.replace(QLatin1Char('\n'), brk);
    addText(bytes, used, field);
}

QString fromLogField(QString text)
{
    return text.replace(CommaMark, QStringLiteral(","));
}

// A position in "thread.idx": a decimal number; anything else (or below 0) counts as 0.
int indexPosition(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

ThreadData::ThreadData(const QString &workdir)
    : m_workdir(workdir)
    , m_work(workdir)
{
}

ThreadData::~ThreadData()
{
    if (m_heldUnsaved)
        saveHeld();
}

bool ThreadData::initialize(BoardList &blist, HttpClient &http, const QString &title, const QString &thread_url,
    const QString &path, int current_max, const SettingsSource &settings, bool offline)
{
    m_blist = &blist;
    m_http = &http;
    m_settings = &settings;
    m_headline_url.clear();
    m_headline_category = 0;
    m_headline_board = 0;
    m_title = title;
    m_url = BoardService::currentAddress(thread_url);
    m_path = path;
    m_boardDir = boardDirectory(m_workdir, path);
    m_max = current_max;
    m_offline = offline;
    m_fetch = Fetch::None;
    m_save = SaveState::Fine;

    // Addresses already opened: a headline chain that comes back to one of them ends there.
    QSet<QString> visited;
    for (int hop = 0;; ++hop) {
        // A download that succeeds replaces every record, so the log is read only when the
        // thread is not fetched or the fetch brought no thread file.
        const bool fetch = current_max >= 0 && !m_offline;
        openAddress();
        // Only what was added since the last fetch is asked for, on top of the log (numbered
        // lines: from the number after the log's last).
        const bool logFirst = fetch
            && (m_source == BoardService::ThreadSource::NumberedLines ? QFileInfo::exists(m_logPath) : readHeld());
        if (logFirst)
            loadLog();
        // A fetch that brought nothing creates no log: a thread never read stays without one.
        if (!fetch || (!downloadThread() && !logFirst && QFileInfo::exists(m_logPath)))
            loadLog();
        if (current_max < 0) {
            // Fallen off the server: the log is all there is.
            m_max = loadedCount();
            return true;
        }
        if (!isHeadlineBoard())
            return true;
        QString link;
        if (!followHeadlineLink(link))
            return true;
        link = BoardService::currentAddress(link);
        visited.insert(m_url);
        if (hop >= MaxHeadlineHops || visited.contains(link))
            return true;
        m_url = link;
    }
}

void ThreadData::openAddress()
{
    // The thread left behind keeps what is known of its file.
    if (m_heldUnsaved)
        saveHeld();
    const auto service = BoardService::forThread(m_url);
    m_machi = service->isMachi();
    m_source = service->threadSource();
    m_key = service->threadKey(m_url);
    const bool onDisk = !m_boardDir.isEmpty() && SafePath::isThreadKey(m_key);
    m_logPath = onDisk ? m_boardDir + QLatin1Char('/') + m_key + QLatin1String(".log") : QString();
    m_statePath = onDisk ? m_boardDir + QLatin1Char('/') + m_key + QLatin1String(".state") : QString();
    m_held = HeldFile {};
    m_indexPath = onDisk ? m_boardDir + QLatin1String("/thread.idx") : QString();
    m_records.clear();
    m_index.clear();
    if (!m_logPath.isEmpty())
        m_work.makeFolder(m_boardDir);
    m_current = loadIndex();
}

bool ThreadData::download(bool allread)
{
    m_fetch = Fetch::None;
    if (allread || loadedCount() < m_max)
        downloadThread();
    return true;
}

bool ThreadData::downloadThread()
{
    switch (m_source) {
    case BoardService::ThreadSource::Page:
        return getHtmlData(m_url);
    case BoardService::ThreadSource::NumberedLines:
        return getNumberedData(*BoardService::forThread(m_url));
    case BoardService::ThreadSource::DatFile:
        break;
    }
    return getDatData();
}

void ThreadData::loadLog()
{
    if (m_logPath.isEmpty())
        return;
    if (!QFileInfo::exists(m_logPath)) {
        noteSave(m_work.writeLines(m_logPath, QStringList()));
        return;
    }
    QStringList lines;
    if (!LineFile::readLines(m_logPath, lines))
        return;
    m_records.reserve(lines.size());
    for (const QString &line : std::as_const(lines)) {
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 4 || fields.size() > 7 || (fields.size() == 7 && fields.at(6) != ServedBodyMark))
            continue;
        MessageRecord rec;
        rec.name = fromLogField(fields.at(0));
        rec.mail = fromLogField(fields.at(1));
        rec.date = fromLogField(fields.at(2));
        rec.body = fromLogField(fields.at(3));
        if (fields.size() < 7)
            rec.body = EntityDecoder::escapeAmpersands(rec.body);
        if (fields.size() > 4)
            rec.id = fromLogField(fields.at(4));
        if (fields.size() > 5)
            rec.host = fromLogField(fields.at(5));
        m_records.append(rec);
    }
}

int ThreadData::logLineCount() const
{
    if (m_logPath.isEmpty())
        return 0;
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

QByteArray ThreadData::encodeLog(int from) const
{
    // Encoded field by field into one buffer: the same bytes as the lines joined and encoded.
    const QList<MessageRecord> &records = m_records;
    qsizetype units = 0;
    for (qsizetype i = from; i < records.size(); ++i) {
        const MessageRecord &rec = records.at(i);
        units += rec.name.size() + rec.mail.size() + rec.date.size() + rec.body.size() + rec.id.size()
            + rec.host.size() + 9;
    }
    QByteArray bytes(Cp932::maxBytes(units), Qt::Uninitialized);
    qsizetype used = 0;
    const QLatin1StringView comma(",");
    for (qsizetype i = from; i < records.size(); ++i) {
        const MessageRecord &rec = records.at(i);
        addLogField(bytes, used, rec.name, false);
        addAscii(bytes, used, comma);
        addLogField(bytes, used, rec.mail, false);
        addAscii(bytes, used, comma);
        addLogField(bytes, used, rec.date, false);
        addAscii(bytes, used, comma);
        addLogField(bytes, used, rec.body, true);
        addAscii(bytes, used, comma);
        addLogField(bytes, used, rec.id, false);
        addAscii(bytes, used, comma);
        addLogField(bytes, used, rec.host, false);
        addAscii(bytes, used, comma);
        addAscii(bytes, used, ServedBodyMark);
        addAscii(bytes, used, QLatin1StringView("\r\n"));
    }
    bytes.truncate(used);
    return bytes;
}

bool ThreadData::saveLog()
{
    if (m_logPath.isEmpty())
        return true;
    m_work.makeFolder(m_boardDir);
    return noteSave(m_work.writeBytes(m_logPath, encodeLog(0)));
}

bool ThreadData::appendLog(int from)
{
    if (m_logPath.isEmpty())
        return true;
    // A failed append is taken back by the file; the whole log is then written anew.
    return m_work.appendBytes(m_logPath, encodeLog(from)) || saveLog();
}

bool ThreadData::readIndexFile()
{
    QStringList lines;
    if (!LineFile::readLines(m_indexPath, lines))
        return false;
    m_index.clear();
    for (const QString &line : std::as_const(lines)) {
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() == 2)
            m_index.append(IndexEntry { fields.at(0), indexPosition(fields.at(1)) });
    }
    return true;
}

int ThreadData::loadIndex()
{
    if (m_indexPath.isEmpty())
        return 0;
    if (!QFileInfo::exists(m_indexPath)) {
        noteSave(m_work.writeLines(m_indexPath, QStringList()));
        return 0;
    }
    if (!readIndexFile())
        return 0;
    // The first entry, as the thread list reads it; saving keeps every entry of a key equal.
    for (const IndexEntry &entry : std::as_const(m_index)) {
        if (entry.key == m_key)
            return entry.position;
    }
    return 0;
}

bool ThreadData::saveIndex()
{
    if (m_indexPath.isEmpty())
        return true;
    // Read again first, so entries written since the opening are kept.
    readIndexFile();
    bool found = false;
    for (IndexEntry &entry : m_index) {
        if (entry.key == m_key) {
            entry.position = m_current;
            found = true;
        }
    }
    if (!found)
        m_index.append(IndexEntry { m_key, m_current });
    QStringList lines;
    lines.reserve(m_index.size());
    for (const IndexEntry &entry : std::as_const(m_index))
        lines.append(entry.key + QLatin1Char(',') + QString::number(entry.position));
    return noteSave(m_work.writeLines(m_indexPath, lines));
}

bool ThreadData::noteSave(bool saved)
{
    if (!saved && m_save == SaveState::Fine)
        m_save = SaveState::Failed;
    return saved;
}

bool ThreadData::takeSaveFailure()
{
    if (m_save != SaveState::Failed)
        return false;
    m_save = SaveState::Told;
    return true;
}

bool ThreadData::moveIndex(int move)
{
    qint64 position = qint64(m_current) + move;
    if (position <= 0)
        position = 1;
    if (position > loadedCount())
        position = loadedCount();
    m_current = int(position);
    saveIndex();
    return true;
}

void ThreadData::setIndex(qint64 idx)
{
    if (idx >= 1 && idx <= loadedCount())
        m_current = int(idx);
}

void ThreadData::rewindIndex()
{
    if (m_current > 0)
        --m_current;
    saveIndex();
}

bool ThreadData::isHeadlineBoard()
{
    if (!m_blist)
        return false;
    const QStringList parts = m_url.split(QLatin1Char('/'));
    if (parts.size() <= 5)
        return false;
    const QString boardUrl
        = parts.at(0) + QLatin1String("//") + parts.at(2) + QLatin1Char('/') + parts.at(5) + QLatin1Char('/');
    for (int c = 1; c <= m_blist->getCategoryNum(); ++c) {
        const int boards = m_blist->getBoardNum(c);
        for (int b = 1; b <= boards; ++b) {
            if (m_blist->getBoardUrl(c, b) != boardUrl)
                continue;
            m_headline_url = boardUrl;
            m_headline_category = c;
            m_headline_board = b;
            return m_blist->getBoardName(c, b).endsWith(QLatin1String("headline"), Qt::CaseInsensitive);
        }
    }
    return false;
}

bool ThreadData::followHeadlineLink(QString &link) const
{
    if (loadedCount() < 2)
        return false;
    static const Regex address(
        QStringLiteral("(https?:\\/\\/[-_.!~*'a-zA-Z0-9;/?:@&=+$,%#]+)"), Regex::IgnoreCase);
    const QList<Regex::Match> found = address.execute(getOrgBody(2).remove(QLatin1String("\r\n")));
    if (found.isEmpty())
        return false;
    link = found.first().groups.value(1);
    if (link.endsWith(QLatin1Char('/')))
        link.chop(1);
    return true;
}
