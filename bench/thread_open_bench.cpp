// Opening a 1,000-message thread of about 500 KB from the downloaded bytes (decoding, converting
// every line, rewriting the log, reading the log and the read index) against decoding the same
// bytes alone. Goal: opening within 4x of decoding; the ratio is printed at the end.
#include "RatioReporter.h"
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "base/SettingsSource.h"
#include "board/BoardList.h"
#include "board/CHttp.h"
#include "board/PageDecoder.h"
#include "board/ThreadData.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

const QString ThreadUrl = QStringLiteral("http://bbs.example/test/read.cgi/train/1106000600");
const QString Folder = QStringLiteral("趣味\\鉄道");

// A thread file as the service sends it: Shift_JIS, names, mails, dates with IDs, bodies with
// reply links, entities and line separators; about 500 bytes a message.
QByteArray threadFile()
{
    QString text;
    for (int n = 1; n <= 1000; ++n) {
        text += QStringLiteral(
            u"名無しさん＠鉄道好き<>%1<>2005/03/17(木) 12:%2:%3 ID:Ab%4Cd<> "
            u"<a href=\"../test/read.cgi/train/1106000600/%5\" target=\"_blank\">&gt;&gt;%5</a> "
            u"その路線なら昔よく乗ったよ。朝の快速は混んでたけど、車窓から見える川の景色が好きだった。 <br> "
            u"&gt; 終点まで行くと駅前に古い食堂があって &amp; そこの定食が安かった <br> "
            u"今はもう建て替えられたらしいね。写真はこっち http://example.jp/photo/%1.jpg <br> "
            u"ｷﾀ━━━(ﾟ∀ﾟ)━━━!! 来週また乗りに行く予定。<>%6\n")
                    .arg(n % 3 == 0 ? QStringLiteral("sage") : QString())
                    .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(n, 4, 10, QLatin1Char('0'))
                    .arg(n > 1 ? n - 1 : 1)
                    .arg(n == 1 ? QStringLiteral("鉄道の思い出を語るスレ") : QString());
    }
    return Cp932::encode(text);
}

// The download: always the same bytes, decoded by the real Get2.
class BytesHttp : public CHttp
{
public:
    BytesHttp(const QString &workdir, const QByteArray &bytes)
        : CHttp(workdir)
        , m_bytes(bytes)
    {
    }
    QByteArray Get_Binary2(const QString &url, const QString &, QString &location_url) override
    {
        location_url = url;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

class ReadAll : public SettingsSource
{
public:
    QString Get_(int) const override { return QStringLiteral("0"); }
};

void openThread(benchmark::State &state)
{
    const QByteArray bytes = threadFile();
    QTemporaryDir dir;
    QSettings qsettings(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
    ConfigStore config(qsettings);
    BoardList boards(config, dir.path());
    BytesHttp http(dir.path(), bytes);
    ReadAll settings;
    ThreadData thread(dir.path());

    thread.InitInstance(boards, http, QStringLiteral("t"), ThreadUrl, Folder, 1000, settings, false);
    if (thread.Get_MessageLoadedNum() != 1000 || !thread.hasLog()) {
        state.SkipWithError("the thread did not open with 1000 messages");
        return;
    }
    for (auto _ : state) {
        thread.InitInstance(boards, http, QStringLiteral("t"), ThreadUrl, Folder, 1000, settings, false);
        benchmark::DoNotOptimize(thread.Get_MessageLoadedNum());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(openThread)->Name("ThreadData_InitInstance")->Unit(benchmark::kMillisecond);

void decodeOnly(benchmark::State &state)
{
    const QByteArray bytes = threadFile();
    for (auto _ : state) {
        QString text = PageDecoder::decodePage(bytes);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(decodeOnly)->Name("PageDecoder_decodePage")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        r.printRatio("ThreadData_InitInstance", "PageDecoder_decodePage", 4.0);
    });
}
