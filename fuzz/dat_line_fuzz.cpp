// Thread files on arbitrary bytes: every line converts into a record that keeps the rules of a
// message, and a downloaded thread reads back from its log as it was converted.
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "base/SettingsSource.h"
#include "board/BoardList.h"
#include "board/HttpClient.h"
#include "board/PageDecoder.h"
#include "board/ThreadData.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

namespace
{

class TextHttp : public HttpClient
{
public:
    QString get2(const QString &, const QString &, QString &location_url, QString &nkf_option) override
    {
        nkf_option = QStringLiteral("s");
        location_url.clear();
        return page;
    }
    QString page;
};

class NoSettings : public SettingsSource
{
public:
    QString value(Setting) const override { return QStringLiteral("0"); }
};

struct Environment {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat };
    ConfigStore config { settings };
    BoardList boards { config, dir.path() };
    TextHttp http;
    NoSettings readAll;
};

Environment &environment()
{
    static Environment *env = new Environment; // lives until the fuzzer exits
    return *env;
}

void checkRecord(const QString &line)
{
    const MessageRecord rec = ThreadData::convertDatLine(line);
    const QStringList fields = line.split(QLatin1String("<>"));
    if (fields.size() != 5) {
        check(rec == MessageRecord());
        return;
    }
    check(rec.name == fields.at(0) && rec.mail == fields.at(1));
    check(rec.host.isEmpty());
    check(rec.body.size() <= fields.at(3).size()); // links only ever shorten
    check(rec.date.isEmpty() || fields.at(2).contains(rec.date));
    // Without links the body is the field as served: references are decoded only when shown.
    if (!fields.at(3).contains(QLatin1String("<a "), Qt::CaseInsensitive))
        check(rec.body == fields.at(3));
    check(rec.id.isEmpty()
        || (rec.id.size() >= 3 && rec.id.size() <= 9 && !rec.id.contains(QLatin1Char(' '))
            && !rec.id.contains(QLatin1Char('<')) && fields.at(2).contains(rec.id)));
}

// A text the log stores exactly: code page 932 keeps it, and it holds no line break or comma mark.
bool storedExactly(const QString &text)
{
    return Cp932::decode(Cp932::encode(text)) == text && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1String("\\t1;"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    const QString text
        = PageDecoder::decodePage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        checkRecord(line);

    // Download into a fresh log, then read the log alone.
    QFile::remove(env.dir.filePath(QStringLiteral("cat/board/123.log")));
    env.http.page = text;
    ThreadData online(env.dir.path());
    online.initialize(env.boards, env.http, QStringLiteral("t"),
        QStringLiteral("http://h/test/read.cgi/board/123"), QStringLiteral("cat\\board"), 1, env.readAll,
        false);
    const int loaded = online.getMessageLoadedNum();
    check(loaded <= lines.size() - 1);
    check(online.getMessageMaxNum() >= loaded);

    ThreadData offline(env.dir.path());
    offline.initialize(env.boards, env.http, QStringLiteral("t"),
        QStringLiteral("http://h/test/read.cgi/board/123"), QStringLiteral("cat\\board"), -1, env.readAll,
        true);
    check(offline.getMessageLoadedNum() == loaded);
    for (int n = 1; n <= loaded; ++n) {
        const QString message = online.getAllReadMessage(n);
        if (storedExactly(message))
            check(offline.getAllReadMessage(n) == message);
    }
    return 0;
}
