// The thread-list parsers on arbitrary bytes: subject.txt text decoded as code page 932 and as
// UTF-8, and the same bytes loaded as a board's saved "thread.list" and "thread.idx". Every
// thread that comes out must have a key and answer the lookups consistently; offline only
// threads with a log (a digits-only key) are listed.
#include "base/Cp932.h"
#include "base/SafePath.h"
#include "board/BookmarkList.h"
#include "board/HttpClient.h"
#include "board/ThreadList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

namespace
{

// One working folder for the run: a board folder with a few logs, so that offline lines with
// those keys are listed.
struct Environment {
    QTemporaryDir dir;
    QString board = dir.filePath(QStringLiteral("cat/board"));
    HttpClient http { dir.path() };
    BookmarkList bookmarks { dir.path() };

    Environment()
    {
        QDir().mkpath(board);
        for (const char *key : { "0", "1", "12", "1000000001", "1234567890" }) {
            QFile log(board + QLatin1Char('/') + QLatin1String(key) + QStringLiteral(".log"));
            log.open(QIODevice::WriteOnly);
        }
        bookmarks.initialize();
    }
};

Environment &environment()
{
    static Environment *env = new Environment; // lives until the fuzzer exits
    return *env;
}

void checkParsed(const QString &text)
{
    const QList<ThreadEntry> threads = ThreadList::parseSubjectText(text);
    check(threads.size() <= text.count(QLatin1Char('\n')));
    for (const ThreadEntry &thread : threads) {
        check(!thread.key.isEmpty() && !thread.key.contains(QLatin1Char('\n'))); // any key is listed
        check(thread.count >= 0 && thread.count <= 9999);
        check(!thread.title.contains(QLatin1Char(',')) && !thread.title.contains(QLatin1Char('\n')));
        check(!thread.title.startsWith(QLatin1Char(' ')) && !thread.title.endsWith(QLatin1Char(' ')));
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void checkLoaded(const QByteArray &bytes)
{
    Environment &env = environment();
    writeFile(env.board + QStringLiteral("/thread.list"), bytes);
    writeFile(env.board + QStringLiteral("/thread.idx"), bytes);
    ThreadList list(env.dir.path());
    list.initialize(env.http, QStringLiteral("http://host/board/"), QStringLiteral("cat\\board"), env.bookmarks, true);
    const int count = list.getThreadNum();
    check(count <= bytes.count('\n') + bytes.count('\r') + 1);
    const QStringList items = list.getThreadNames();
    check(items.size() == count + 1 && items.first().isEmpty());
    for (int i = 1; i <= count; ++i) {
        check(SafePath::isThreadKey(list.getThreadNo(i)));
        check(list.exist(list.getThreadNo(i)));
        check(list.threadUrl(i) == list.prefix() + list.getThreadNo(i));
        check(list.getCurrentNum(i) >= 0);
        check(items.at(i).contains(list.getThreadName(i)));
    }
    for (const ReadIndexEntry &entry : list.readIndex())
        check(entry.position >= 0);
    check(list.getThreadName(count + 1).isEmpty() && list.getMessageNum(0) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkParsed(Cp932::decode(bytes));
    checkParsed(QString::fromUtf8(bytes));
    checkLoaded(bytes);
    return 0;
}
