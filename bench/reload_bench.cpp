// Reloading a 1,000-message thread that has 5 new messages, from a server that honours ranges:
// the bytes transferred against the new messages' bytes (goal <= 2), and the time of the reload
// against decoding the new bytes plus appending their log lines (goal <= 1.5); the state of the
// thread file is written when the thread is left, not at each reload. Converting a
// 1,000-message read.cgi page into records against decoding its bytes (goal <= 4).
#include "RatioReporter.h"
#include "ThreadFixture.h"
#include "base/ConfigStore.h"
#include "base/WorkFolder.h"
#include "board/BoardList.h"
#include "board/PageDecoder.h"
#include "board/ReadCgiPageConverter.h"
#include "board/ThreadData.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

const QString ThreadUrl = QStringLiteral("http://bbs.example/test/read.cgi/train/1106000600");
const QString Folder = QStringLiteral("趣味\\鉄道");
constexpr int Added = 5;
constexpr int Reloads = 200;

// A thread file that grows by Added messages at each reload; ranges and whole requests answered
// as a server that honours them does.
class GrowingHttp : public HttpClient
{
public:
    GrowingHttp(const QString &workdir, const QByteArray &bytes, QList<qint64> sizes)
        : HttpClient(workdir)
        , m_bytes(bytes)
        , m_sizes(std::move(sizes))
    {
    }
    void grow() { m_at = std::min<qsizetype>(m_at + 1, m_sizes.size() - 1); }
    QByteArray getPart(const QString &url, qint64 from, const QByteArray &, QString &location_url) override
    {
        location_url = url;
        const qint64 size = m_sizes.at(m_at);
        m_result = DownloadResult {};
        if (from >= size) {
            m_result.status = DownloadResult::Status::HttpError;
            m_result.httpStatus = 416;
            return QByteArray();
        }
        m_result.status = DownloadResult::Status::Success;
        const qint64 start = std::max<qint64>(from, 0);
        const QByteArray body = m_bytes.mid(start, size - start);
        m_result.httpStatus = from < 0 ? 200 : 206;
        if (from >= 0)
            m_result.contentRange = "bytes " + QByteArray::number(start) + '-' + QByteArray::number(size - 1) + '/'
                + QByteArray::number(size);
        m_result.received = body.size();
        return body;
    }

private:
    QByteArray m_bytes;
    QList<qint64> m_sizes;
    qsizetype m_at = 0;
};

// The thread file of MessageCount + Reloads * Added messages, and its size after each step.
struct Growth {
    QByteArray bytes;
    QList<qint64> sizes;
};

Growth growth()
{
    const QByteArray base = threadFile();
    // Further messages like the last one of the thread file.
    const QByteArray last = base.mid(base.lastIndexOf('\n', base.size() - 2) + 1);
    Growth g { base, { base.size() } };
    for (int r = 0; r < Reloads; ++r) {
        for (int i = 0; i < Added; ++i)
            g.bytes += last;
        g.sizes.append(g.bytes.size());
    }
    return g;
}

double g_transferred = 0;
double g_added = 0;

void reload(benchmark::State &state)
{
    const Growth g = growth();
    QTemporaryDir dir;
    QSettings qsettings(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
    ConfigStore config(qsettings);
    BoardList boards(config, dir.path());
    GrowingHttp http(dir.path(), g.bytes, g.sizes);
    ReadAll settings;
    ThreadData thread(dir.path());
    thread.initialize(boards, http, QStringLiteral("t"), ThreadUrl, Folder, MessageCount, settings, false);
    if (thread.getMessageLoadedNum() != MessageCount || !thread.hasLog()) {
        state.SkipWithError("the thread did not open with 1000 messages");
        return;
    }
    qint64 transferred = 0;
    for (auto _ : state) {
        http.grow();
        thread.download(true);
        transferred += http.lastResult().received;
    }
    if (thread.lastFetch() != ThreadData::Fetch::Appended
        || thread.getMessageLoadedNum() != MessageCount + Added * int(state.iterations())) {
        state.SkipWithError("the reloads did not append the new messages");
        return;
    }
    g_transferred = double(transferred);
    g_added = double(g.sizes.at(state.iterations()) - g.sizes.at(0));
}
BENCHMARK(reload)->Name("ThreadData_reloadFiveNew")->Unit(benchmark::kMicrosecond)->Iterations(Reloads);

// The baseline: decoding the new messages' bytes and appending as many log lines to a file.
void decodeAndAppend(benchmark::State &state)
{
    const Growth g = growth();
    const QByteArray added = g.bytes.mid(g.sizes.at(0), g.sizes.at(1) - g.sizes.at(0));
    QTemporaryDir dir;
    // Where the thread's log is: in its board folder.
    QDir(dir.path()).mkpath(QStringLiteral("趣味/鉄道"));
    const QString log = dir.filePath(QStringLiteral("趣味/鉄道/1106000600.log"));
    const WorkFolder work(dir.path());
    for (auto _ : state) {
        const QString text = PageDecoder::decodePage(added);
        // About the bytes of the log lines the new messages become, added as the log is.
        work.appendBytes(log, Cp932::encode(text));
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(decodeAndAppend)->Name("Baseline_decodeAndAppend")->Unit(benchmark::kMicrosecond)->Iterations(Reloads);

// The 1,000 messages as today's read.cgi page, in Shift_JIS.
QByteArray articlePage()
{
    const QString dat = PageDecoder::decodePage(threadFile());
    QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"Shift_JIS\"><title>t</title></head><body>"
                                  "<div class=\"thread\">\n");
    int n = 0;
    for (const QString &line : dat.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QStringLiteral("<>"));
        ++n;
        const qsizetype id = f.value(2).indexOf(QStringLiteral(" ID:"));
        const QString name = f.value(1).isEmpty()
            ? f.value(0)
            : QStringLiteral("<a href=\"mailto:%1\">%2</a>").arg(f.value(1), f.value(0));
        page += QStringLiteral("<article id=\"%1\" data-date=\"NG\" data-id=\"%1\" class=\"clear post\"><details "
                               "class=\"post-header\"><summary><span class=\"postid\">%1</span><span "
                               "class=\"postusername\"><b>%2</b></span></summary><span class=\"date\">%3</span><span "
                               "class=\"uid\">%4</span></details><section class=\"post-content\">%5</section></article>\n")
                    .arg(n)
                    .arg(name, f.value(2).left(id), f.value(2).mid(id + 1), f.value(3));
    }
    page += QStringLiteral("</div><div class=\"footer push\">read.cgi ver 08.1j</div></body></html>\n");
    return Cp932::encode(page);
}

void convertPage(benchmark::State &state)
{
    const QByteArray bytes = articlePage();
    for (auto _ : state) {
        const QString dat = ReadCgiPageConverter::toDat(PageDecoder::decodePage(bytes));
        qsizetype records = 0;
        qsizetype start = 0;
        for (qsizetype end = dat.indexOf(u'\n'); end >= 0; end = dat.indexOf(u'\n', start)) {
            records += ThreadData::convertDatLine(QStringView(dat).sliced(start, end - start)).body.size() > 0;
            start = end + 1;
        }
        if (records != MessageCount) {
            state.SkipWithError("the page did not give 1000 records");
            return;
        }
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(convertPage)->Name("ReadCgiPage_toRecords")->Unit(benchmark::kMillisecond);

void decodePage(benchmark::State &state)
{
    const QByteArray bytes = articlePage();
    for (auto _ : state) {
        QString text = PageDecoder::decodePage(bytes);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(decodePage)->Name("PageDecoder_decodeReadCgiPage")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        if (g_added > 0)
            std::printf("ratio bytes transferred / new messages' bytes = %.2f (goal <= 2.00)\n",
                g_transferred / g_added);
        r.printRatio("ThreadData_reloadFiveNew", "Baseline_decodeAndAppend", 1.5);
        r.printRatio("ReadCgiPage_toRecords", "PageDecoder_decodeReadCgiPage", 4.0);
    });
}
