// A thread opened offline from an arbitrary log and "thread.idx": every record operation and
// every move of the read position must stay in range.
#include "base/ConfigStore.h"
#include "base/SettingsSource.h"
#include "board/BoardList.h"
#include "board/HttpClient.h"
#include "board/ThreadData.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

namespace
{

// Reading settings from the input's first byte, one bit per header part.
class BitSettings : public SettingsSource
{
public:
    QString value(Setting setting) const override
    {
        return (bits >> (int(setting) % 8)) & 1 ? QStringLiteral("0") : QStringLiteral("1");
    }
    unsigned bits = 0;
};

struct Environment {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat };
    ConfigStore config { settings };
    BoardList boards { config, dir.path() };
    HttpClient http { dir.path() }; // offline: never asked
    BitSettings reading;
    QString boardDir = dir.filePath(QStringLiteral("cat/board"));
};

Environment &environment()
{
    static Environment *env = new Environment; // lives until the fuzzer exits
    return *env;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
}

void checkMessage(const ThreadData &thread, int n)
{
    const bool exists = n >= 1 && n <= thread.getMessageLoadedNum();
    int idx = n;
    const QString header = thread.getOrgHeader(idx);
    check(idx == n);
    check(header.isEmpty() != exists);
    if (exists)
        check(header.startsWith(QString::number(n) + QStringLiteral(" 名前:")));
    check(thread.getOrgBody(n).isEmpty() || exists);
    check(thread.getOrgMessage(n).isEmpty() != exists);
    for (int flags = 0; flags < 8; ++flags)
        check(thread.getReadHeader(n, flags & 1, flags & 2, flags & 4).isEmpty() || exists);
    const QString all = thread.getAllReadMessage(n);
    check(all.isEmpty() != exists);
    if (exists)
        check(all.startsWith(QString::number(n) + QLatin1Char(' ')));
    int findIdx = n;
    check(thread.getFindMessage(findIdx, true).isEmpty() || exists);
    check(findIdx == n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    env.reading.bits = size > 0 ? data[0] : 0;
    QDir().mkpath(env.boardDir);
    // The same bytes serve as the log and as the board's read index.
    writeFile(env.boardDir + QStringLiteral("/123.log"), bytes);
    writeFile(env.boardDir + QStringLiteral("/thread.idx"), bytes);

    ThreadData thread(env.dir.path());
    check(thread.initialize(env.boards, env.http, QStringLiteral("t"),
        QStringLiteral("http://h/test/read.cgi/board/123"), QStringLiteral("cat\\board"), 5, env.reading,
        true));
    const int loaded = thread.getMessageLoadedNum();
    check(loaded >= 0 && loaded <= bytes.count('\n') + bytes.count('\r') + 1);
    check(thread.getMessageCurrentNum() >= 0);

    for (int n = -2; n <= loaded + 1; ++n) {
        if (n != -1)
            checkMessage(thread, n);
    }
    // -1 stands for the read position and is written back.
    int current = -1;
    const QString header = thread.getOrgHeader(current);
    check(current == thread.getMessageCurrentNum());
    int number = current;
    check(header == thread.getOrgHeader(number));

    // Walk the thread as reading does, then back and out of range.
    thread.moveIndex(std::numeric_limits<int>::min());
    check(thread.getMessageCurrentNum() == (loaded > 0 ? 1 : 0));
    for (int step = 1; step <= loaded + 1; ++step) {
        thread.getMessage(1);
        check(thread.getMessageCurrentNum() == std::min(step + 1, loaded));
    }
    check(!thread.haveMessage());
    thread.rewindIndex();
    check(thread.getMessageCurrentNum() == std::max(loaded - 1, 0));
    thread.moveIndex(std::numeric_limits<int>::min());
    check(thread.getMessageCurrentNum() == (loaded > 0 ? 1 : 0));
    thread.moveIndex(std::numeric_limits<int>::max());
    check(thread.getMessageCurrentNum() == loaded);
    thread.setIndex(qint64(loaded) + 1);
    check(thread.getMessageCurrentNum() == loaded);

    // The saved position is what the next opening reads.
    ThreadData again(env.dir.path());
    again.initialize(env.boards, env.http, QStringLiteral("t"),
        QStringLiteral("http://h/test/read.cgi/board/123"), QStringLiteral("cat\\board"), 5, env.reading,
        true);
    check(again.getMessageCurrentNum() == loaded);
    return 0;
}
