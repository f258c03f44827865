#include "board/ThreadList.h"

#include "base/LineFile.h"
#include "base/SafePath.h"
#include "board/BookmarkList.h"
#include "board/CHttp.h"
#include "board/SubjectLineMatcher.h"

#include <QDir>
#include <QFileInfo>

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

// A decimal that fits the 16-bit counts of the files.
bool readShort(const QString &text, qint16 &value)
{
    bool ok = false;
    value = text.toShort(&ok);
    return ok;
}

// value (not negative) with at least three digits.
void appendThreeDigits(QString &out, int value)
{
    if (value < 100)
        out += QLatin1Char('0');
    if (value < 10)
        out += QLatin1Char('0');
    out += QString::number(value);
}

} // namespace

ThreadList::ThreadList(const QString &workdir)
    : m_workdir(workdir)
{
}

bool ThreadList::InitInstance(CHttp &http, const QString &board_url, const QString &path, BookmarkList &bmlist,
                              bool offline)
{
    m_threads.clear();
    m_index.clear();
    m_first_position.clear();
    m_path = path;

    // The folder is "category\board"; a trailing separator is allowed.
    QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (parts.size() == 3 && parts.last().isEmpty())
        parts.removeLast();
    m_category = parts.value(0);
    m_board = parts.value(1);
    const bool usable = parts.size() == 2 && SafePath::isSafeComponent(m_category)
        && SafePath::isSafeComponent(m_board) && !m_workdir.isEmpty();
    m_folder = usable ? QDir(m_workdir).filePath(m_category + QLatin1Char('/') + m_board) : QString();

    m_machi = path.contains(MachiMark);
    const QStringList urlParts = board_url.split(QLatin1Char('/'));
    const QString host = urlParts.value(2);
    const QString board = urlParts.value(3);
    m_prefix = m_machi
        ? QStringLiteral("http://") + host + QStringLiteral("/bbs/read.pl?BBS=") + board + QStringLiteral("&KEY=")
        : QStringLiteral("http://") + host + QStringLiteral("/test/read.cgi/") + board + QLatin1Char('/');
    const QString subjectUrl
        = QStringLiteral("http://") + host + QLatin1Char('/') + board + QStringLiteral("/subject.txt");

    if (!m_folder.isEmpty() && !QFileInfo(m_folder).isDir()) {
        QDir work(m_workdir);
        work.mkdir(m_category);
        work.mkdir(m_category + QLatin1Char('/') + m_board);
    }
    Load_Index();

    if (offline) {
        if (!Load_ThreadList(offline))
            return false;
    } else {
        QString location;
        QString nkf;
        const QString text = http.Get2(subjectUrl, QString(), location, nkf);
        if (text.isEmpty())
            return false;
        if (Parse_Subject(text) < 2)
            return false;
        Save_ThreadList();
    }

    addDroppedBookmarks(bmlist);
    return true;
}

void ThreadList::addDroppedBookmarks(const BookmarkList &bmlist)
{
    if (m_folder.isEmpty())
        return;
    const int count = bmlist.Get_Num();
    for (int i = 1; i <= count; ++i) {
        int idx = i;
        if (bmlist.Get_Category(idx) != m_category || bmlist.Get_Board(idx) != m_board)
            continue;
        const QString key = bmlist.Get_ThreadNo(idx);
        if (Exist(key) || !logExists(key))
            continue;
        m_threads.append(ThreadEntry { key, bmlist.Get_ThreadName(idx), -1 });
    }
}

QList<ThreadEntry> ThreadList::ParseSubjectText(const QString &text)
{
    QList<ThreadEntry> threads;
    threads.reserve(text.count(QLatin1Char('\n')));
    const QStringView all(text);
    // The piece after the last line feed is never a line, even when it is not empty.
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(QLatin1Char('\n')); end >= 0;
         start = end + 1, end = text.indexOf(QLatin1Char('\n'), start)) {
        const QStringView piece = all.sliced(start, end - start);
        SubjectLineParts parts;
        if (!SubjectLineMatcher::match(piece, parts))
            continue;
        QString key = parts.key(piece).toString();
        if (!SafePath::isThreadKey(key))
            continue;
        // Commas become "、", never spaces, so trimming first gives the same title.
        QString title = trimSpaces(parts.title(piece)).toString();
        title.replace(QLatin1Char(','), QStringLiteral("、"));
        threads.append(ThreadEntry { std::move(key), std::move(title), shortDigits(parts.count(piece)) });
    }
    return threads;
}

int ThreadList::Parse_Subject(const QString &text)
{
    m_threads = ParseSubjectText(text);
    return int(m_threads.size());
}

bool ThreadList::Save_ThreadList() const
{
    if (m_folder.isEmpty())
        return false;
    // One text for the whole file, the same bytes as writing each line with its CR LF.
    QString text;
    qsizetype size = 0;
    for (const ThreadEntry &thread : m_threads)
        size += thread.key.size() + thread.title.size() + 10;
    text.reserve(size);
    for (const ThreadEntry &thread : m_threads) {
        text += thread.key;
        text += QLatin1Char(',');
        text += thread.title;
        text += QLatin1Char(',');
        text += QString::number(thread.count);
        text += QLatin1String("\r\n");
    }
    // A copy of subject.txt: the next download makes it again.
    return LineFile::writeText(boardFile(ListFile), text, LineFile::Sync::Cached);
}

bool ThreadList::ParseListLine(const QString &line, ThreadEntry &entry, bool &bad_count)
{
    bad_count = false;
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() != 3 || !SafePath::isThreadKey(fields.at(0)))
        return false;
    qint16 count = 0;
    if (!readShort(fields.at(2), count)) {
        bad_count = true;
        return false;
    }
    entry = ThreadEntry { fields.at(0), fields.at(1), count };
    return true;
}

bool ThreadList::Load_ThreadList(bool offline)
{
    QStringList lines;
    if (m_folder.isEmpty() || !LineFile::readLines(boardFile(ListFile), lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        ThreadEntry entry;
        bool badCount = false;
        if (!ParseListLine(line, entry, badCount)) {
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

bool ThreadList::ParseIndexLine(const QString &line, ReadIndexEntry &entry)
{
    // Exactly two comma-separated fields.
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0 || line.indexOf(QLatin1Char(','), comma + 1) >= 0)
        return false;
    bool ok = false;
    qint16 position = QStringView(line).sliced(comma + 1).toShort(&ok);
    // A position that is not a number, or a negative one, reads as nothing read yet.
    if (!ok || position < 0)
        position = 0;
    entry = ReadIndexEntry { line.left(comma), position };
    return true;
}

int ThreadList::Load_Index()
{
    m_index.clear();
    m_first_position.clear();
    if (m_folder.isEmpty())
        return 0;
    const QString path = boardFile(IndexFile);
    if (!QFileInfo::exists(path)) {
        LineFile::appendLines(path, {});
        return 0;
    }
    QStringList lines;
    LineFile::readLines(path, lines);
    for (const QString &line : std::as_const(lines)) {
        ReadIndexEntry entry;
        if (line.isEmpty() || !ParseIndexLine(line, entry))
            continue;
        m_index.append(entry);
        if (!m_first_position.contains(entry.key)) // a repeated key keeps its first line
            m_first_position.insert(entry.key, entry.position);
    }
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

int ThreadList::Get_ThreadNum() const
{
    return int(m_threads.size());
}

QString ThreadList::Get_ThreadName(int idx) const
{
    return inRange(idx) ? m_threads.at(idx - 1).title : QString();
}

QString ThreadList::Get_ThreadNo(int idx) const
{
    return inRange(idx) ? m_threads.at(idx - 1).key : QString();
}

QString ThreadList::Get_ThreadURL(int idx) const
{
    return inRange(idx) ? m_prefix + m_threads.at(idx - 1).key : QString();
}

qint16 ThreadList::Get_MessageNum(int idx) const
{
    return inRange(idx) ? m_threads.at(idx - 1).count : qint16(0);
}

qint16 ThreadList::Get_CurrentNum(int idx) const
{
    return inRange(idx) ? m_first_position.value(m_threads.at(idx - 1).key, 0) : qint16(0);
}

bool ThreadList::Exist(const QString &thread_no) const
{
    for (const ThreadEntry &thread : m_threads) {
        if (thread.key == thread_no)
            return true;
    }
    return false;
}

QStringList ThreadList::Get_ThreadNames()
{
    Load_Index();
    QStringList items;
    items.reserve(m_threads.size() + 1);
    items.append(QString());
    for (const ThreadEntry &thread : std::as_const(m_threads)) {
        const int read = m_first_position.value(thread.key, 0);
        const int count = thread.count;
        QString item;
        item.reserve(thread.title.size() + 24);
        appendThreeDigits(item, read);
        item += QLatin1Char('/');
        if (count < 0) {
            item += QStringLiteral("--- ");
            item += thread.title;
            item += QStringLiteral("(DAT落ち)");
        } else {
            appendThreeDigits(item, count);
            item += QLatin1Char(' ');
            item += thread.title;
            if (read < count) {
                item += QStringLiteral("(未読");
                item += QString::number(count - read);
                item += QLatin1Char(')');
            }
        }
        items.append(item);
    }
    return items;
}
