#include "board/ThreadList.h"

#include "base/Cp932.h"
#include "base/EntityDecoder.h"
#include "base/LineFile.h"
#include "base/SafePath.h"
#include "board/BoardService.h"
#include "board/BookmarkList.h"
#include "board/HttpClient.h"
#include "board/SubjectLineMatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace
{

const QString ListFile = QStringLiteral("thread.list");
const QString IndexFile = QStringLiteral("thread.idx");
const QString MachiMark = QStringLiteral("まちＢＢＳ");

// Only spaces count as surrounding a title.
QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.sliced(begin, end - begin);
}

// 1 to 4 ASCII digits, as the subject line gives them.
qint16 shortDigits(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return qint16(value);
}

// A decimal that fits the 16-bit counts of the files, as QStringView::toShort reads it.
bool readShort(QStringView text, qint16 &value)
{
    // Plain digits, the usual form, are read here; any other form goes to Qt.
    if (!text.isEmpty() && text.size() <= 5) {
        int number = 0;
        bool digits = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < u'0' || u > u'9') {
                digits = false;
                break;
            }
            number = number * 10 + (u - u'0');
        }
        if (digits && number <= 32767) {
            value = qint16(number);
            return true;
        }
    }
    bool ok = false;
    value = text.toShort(&ok);
    return ok;
}

// Writes value in decimal, at least min_digits long (zeros in front), as QString::number does
// for min_digits 1; returns the end of what was written.
template <typename Char>
Char *writeNumber(Char *out, int value, int min_digits = 1)
{
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    if (value < 0)
        *out++ = '-';
    Char digits[12];
    int n = 0;
    do {
        digits[n++] = Char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    while (n < min_digits)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// The length writeNumber gives.
int numberLength(int value, int min_digits = 1)
{
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    int n = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++n;
    }
    return std::max(n, min_digits) + (value < 0 ? 1 : 0);
}

char16_t *writeText(char16_t *out, QStringView text)
{
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return out + text.size();
}

// The key and position of one "thread.idx" line; false when it does not split into two fields.
bool splitIndexLine(QStringView line, QStringView &key, qint16 &position)
{
    const char16_t *const c = line.utf16();
    const qsizetype n = line.size();
    qsizetype comma = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] != u',')
            continue;
        if (comma >= 0)
            return false;
        comma = i;
    }
    if (comma < 0)
        return false;
    // A position that is not a number, or a negative one, reads as nothing read yet.
    if (!readShort(line.sliced(comma + 1), position) || position < 0)
        position = 0;
    key = line.first(comma);
    return true;
}

// A title as it is kept: commas become "、", the field separator of "thread.list".
QString listTitle(QStringView title)
{
    QString out(title.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const char16_t *src = title.utf16();
    for (qsizetype i = 0; i < title.size(); ++i)
        dst[i] = src[i] == u',' ? u'、' : src[i];
    return out;
}

} // namespace

ThreadList::ThreadList(const QString &workdir)
    : m_workdir(workdir)
    , m_work(workdir)
{
}

bool ThreadList::initialize(HttpClient &http, const QString &board_url, const QString &path, BookmarkList &bmlist,
                              bool offline)
{
    m_threads.clear();
    m_first_position.clear(); // before the keys it points into
    m_index.clear();
    m_path = path;
    m_list_stored = true;

    // The folder is "category\board"; a trailing separator is allowed.
    QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (parts.size() == 3 && parts.last().isEmpty())
        parts.removeLast();
    m_category = parts.value(0);
    m_board = parts.value(1);
    const bool usable = parts.size() == 2 && SafePath::isSafeComponent(m_category)
        && SafePath::isSafeComponent(m_board) && !m_workdir.isEmpty();
    m_folder = usable ? QDir(m_workdir).filePath(m_category + QLatin1Char('/') + m_board) : QString();

    m_moved_url.clear();
    // The board's addresses keep its scheme and host; an old domain is today's.
    const auto service = BoardService::forBoard(BoardService::currentAddress(board_url), path.contains(MachiMark));
    m_machi = service->isMachi();
    m_prefix = service->threadPrefix();
    const QString subjectUrl = service->subjectUrl();

    if (!m_folder.isEmpty())
        m_work.makeFolder(m_folder);
    loadIndex();

    if (offline) {
        if (!loadThreadList(offline))
            return false;
    } else {
        QString location;
        QString nkf;
        const QString text = http.get2(subjectUrl, QString(), location, nkf);
        // A failed request is no list; an empty answer of a server that did answer is a board
        // without threads (the saved list is kept then: an answer that lost its threads by mistake
        // must not wipe it). A list whose last line is cut is no whole list: it must not replace
        // thread.list, from which the logs of threads no longer listed are pruned.
        if (!http.lastResult().ok() || (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))))
            return false;
        if (parseSubject(text) >= 1)
            m_list_stored = m_folder.isEmpty() || saveThreadList();
        else if (!text.trimmed().isEmpty())
            return false;
        // A list that came from another host: the board moved there, and so do its threads.
        m_moved_url = service->movedBoardUrl(location);
        if (!m_moved_url.isEmpty())
            m_prefix = BoardService::forBoard(m_moved_url, m_machi)->threadPrefix();
    }

    addDroppedBookmarks(bmlist);
    return true;
}

void ThreadList::addDroppedBookmarks(const BookmarkList &bmlist)
{
    if (m_folder.isEmpty())
        return;
    const int count = bmlist.getNum();
    for (int i = 1; i <= count; ++i) {
        int idx = i;
        if (bmlist.getCategory(idx) != m_category || bmlist.getBoard(idx) != m_board)
            continue;
        const QString key = bmlist.getThreadNo(idx);
        if (exist(key) || !logExists(key))
            continue;
        m_threads.append(ThreadEntry { key, bmlist.getThreadName(idx), -1 });
    }
}

QList<ThreadEntry> ThreadList::parseSubjectText(const QString &text)
{
    QList<ThreadEntry> threads;
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    threads.reserve(std::count(chars, chars + text.size(), u'\n'));
    const QStringView all(text);
    // The piece after the last line feed is never a line, even when it is not empty.
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(QLatin1Char('\n')); end >= 0;
         start = end + 1, end = text.indexOf(QLatin1Char('\n'), start)) {
        const QStringView piece = all.sliced(start, end - start);
        SubjectLineParts parts;
        if (!SubjectLineMatcher::match(piece, parts))
            continue;
        // Any key is listed (only a digits-only one ever names a log); an empty one names no thread.
        const QStringView key = parts.key(piece);
        if (key.isEmpty())
            continue;
        // References decoded first, so a "&#44;" becomes "、" as a comma does; then trimmed.
        const QStringView served = parts.title(piece);
        QString title = served.contains(u'&')
            ? listTitle(trimSpaces(EntityDecoder::decode(served.toString())))
            : listTitle(trimSpaces(served));
        threads.append(ThreadEntry { key.toString(), std::move(title), shortDigits(parts.count(piece)) });
    }
    // したらば and まちＢＢＳ end the list with its first thread again.
    if (threads.size() > 1 && threads.last().key == threads.first().key)
        threads.removeLast();
    return threads;
}

int ThreadList::parseSubject(const QString &text)
{
    m_threads = parseSubjectText(text);
    return int(m_threads.size());
}

bool ThreadList::saveThreadList() const
{
    if (m_folder.isEmpty())
        return false;
    // The bytes of the whole file, the same as writing each line with its CR LF. Besides its
    // key and title, a line is at most two commas, six characters of count and CR LF.
    qsizetype ascii = 0;
    qsizetype texts = 0;
    for (const ThreadEntry &thread : m_threads) {
        ascii += 10;
        texts += thread.key.size() + thread.title.size();
    }
    QByteArray bytes(ascii + Cp932::maxBytes(texts), Qt::Uninitialized);
    char *const begin = bytes.data();
    char *out = begin;
    for (const ThreadEntry &thread : m_threads) {
        out += Cp932::encodeInto(thread.key, out);
        *out++ = ',';
        out += Cp932::encodeInto(thread.title, out);
        *out++ = ',';
        out = writeNumber(out, thread.count);
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - begin);
    // A copy of subject.txt: the next download makes it again.
    return m_work.writeBytes(boardFile(ListFile), bytes, LineFile::Sync::Cached);
}

bool ThreadList::parseListLine(const QString &line, ThreadEntry &entry, bool &bad_count)
{
    bad_count = false;
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() != 3)
        return false;
    qint16 count = 0;
    if (!readShort(QStringView(fields.at(2)), count)) {
        bad_count = true;
        return false;
    }
    entry = ThreadEntry { fields.at(0), fields.at(1), count };
    return true;
}

bool ThreadList::loadThreadList(bool offline)
{
    QStringList lines;
    if (m_folder.isEmpty() || !LineFile::readLines(boardFile(ListFile), lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        ThreadEntry entry;
        bool badCount = false;
        if (!parseListLine(line, entry, badCount)) {
            if (badCount)
                return false; // the file counts as unreadable from here on
            continue;
        }
        if (offline && !logExists(entry.key))
            continue;
        m_threads.append(entry);
    }
    return true;
}

bool ThreadList::parseIndexLine(const QString &line, ReadIndexEntry &entry)
{
    QStringView key;
    qint16 position = 0;
    if (!splitIndexLine(line, key, position))
        return false;
    entry = ReadIndexEntry { key.toString(), position };
    return true;
}

int ThreadList::loadIndex()
{
    m_first_position.clear(); // before the keys it points into
    m_index.clear();
    if (m_folder.isEmpty())
        return 0;
    const QString path = boardFile(IndexFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            m_work.appendLines(path, {});
        return 0;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return 0;
    const QString text = Cp932::decode(bytes);
    m_index.reserve(text.count(u'\n') + 1);
    LineFile::forEachLine(text, [this](QStringView line) {
        QStringView key;
        qint16 position = 0;
        if (!line.isEmpty() && splitIndexLine(line, key, position))
            m_index.append(ReadIndexEntry { key.toString(), position });
        return true;
    });
    // A repeated key keeps its first line: going backwards, the first line is inserted last.
    m_first_position.reserve(m_index.size());
    for (auto it = m_index.crbegin(); it != m_index.crend(); ++it)
        m_first_position.insert(KeyView { it->key }, it->position);
    return int(m_index.size());
}

QString ThreadList::boardFile(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

bool ThreadList::logExists(const QString &key) const
{
    return !m_folder.isEmpty() && SafePath::isThreadKey(key)
        && QFileInfo(boardFile(key + QStringLiteral(".log"))).isFile();
}

int ThreadList::getThreadNum() const
{
    return int(m_threads.size());
}

QString ThreadList::getThreadName(int idx) const
{
    return inRange(idx) ? m_threads.at(idx - 1).title : QString();
}

QString ThreadList::getThreadNo(int idx) const
{
    return inRange(idx) ? m_threads.at(idx - 1).key : QString();
}

QString ThreadList::threadUrl(int idx) const
{
    return inRange(idx) ? m_prefix + m_threads.at(idx - 1).key : QString();
}

qint16 ThreadList::getMessageNum(int idx) const
{
    return inRange(idx) ? m_threads.at(idx - 1).count : qint16(0);
}

qint16 ThreadList::getCurrentNum(int idx) const
{
    return inRange(idx) ? m_first_position.value(KeyView { m_threads.at(idx - 1).key }, 0) : qint16(0);
}

bool ThreadList::exist(const QString &thread_no) const
{
    for (const ThreadEntry &thread : m_threads) {
        if (thread.key == thread_no)
            return true;
    }
    return false;
}

QStringList ThreadList::getThreadNames()
{
    loadIndex();
    QStringList items;
    items.reserve(m_threads.size() + 1);
    items.append(QString());
    // "read/count title", the numbers of three digits at least, with "(未読n)" while unread
    // messages remain; a thread that fell off the server shows "---" and "(DAT落ち)".
    static constexpr QStringView Dropped = u"--- ";
    static constexpr QStringView DroppedEnd = u"(DAT落ち)";
    static constexpr QStringView Unread = u"(未読";
    for (const ThreadEntry &thread : std::as_const(m_threads)) {
        const int read = m_first_position.value(KeyView { thread.key }, 0);
        const int count = thread.count;
        // The text is written straight into its string, its length counted first.
        const bool dropped = count < 0;
        const bool unread = !dropped && read < count;
        const qsizetype headSize
            = numberLength(read, 3) + 1 + (dropped ? Dropped.size() : numberLength(count, 3) + 1);
        const qsizetype tailSize
            = dropped ? DroppedEnd.size() : unread ? Unread.size() + numberLength(count - read) + 1 : 0;
        QString item(headSize + thread.title.size() + tailSize, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(item.data());
        out = writeNumber(out, read, 3);
        *out++ = u'/';
        if (dropped) {
            out = writeText(out, Dropped);
        } else {
            out = writeNumber(out, count, 3);
            *out++ = u' ';
        }
        out = writeText(out, thread.title);
        if (dropped) {
            writeText(out, DroppedEnd);
        } else if (unread) {
            out = writeText(out, Unread);
            out = writeNumber(out, count - read);
            *out = u')';
        }
        items.append(std::move(item));
    }
    return items;
}
