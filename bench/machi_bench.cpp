// まちＢＢＳ: reloading a 1,000-message thread that has 5 new messages, the bytes transferred
// against the new messages' bytes (goal <= 2); converting a 1,000-message read.pl page into
// records against decoding its bytes (goal <= 4).
#include "RatioReporter.h"
#include "ThreadFixture.h"
#include "base/ConfigStore.h"
#include "board/BoardList.h"
#include "board/MachiPageConverter.h"
#include "board/PageDecoder.h"
#include "board/ThreadData.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

const QString Origin = QStringLiteral("http://tokyo.machi.to");
const QString ThreadUrl = Origin + QStringLiteral("/bbs/read.cgi/tokyo/1106000600");
// Offlaw requests use this prefix; a request for messages from a number on appends that number and
// a slash.
const QString FileUrl = Origin + QStringLiteral("/bbs/offlaw.cgi/2/tokyo/1106000600/");
const QString Folder = QStringLiteral("まちＢＢＳ\\東京");
// Each reload adds 5 messages and 200 reloads are run, so lines for 2,000 messages are prepared.
constexpr int Added = 5;
constexpr int Reloads = 200;

// The thread's messages as fields: name, mail, date and ID, body.
QList<QStringList> messageFields()
{
    QList<QStringList> fields;
    // The Shift_JIS file is decoded back to text, and each line splits on "<>" into name, mail,
    // date and ID, body and title.
    for (const QString &line : PageDecoder::decodePage(threadFile()).split(u'\n', Qt::SkipEmptyParts))
        fields.append(line.split(QStringLiteral("<>")));
    return fields;
}

// Numbered lines, one per message, the last one repeated for the messages added later.
QList<QByteArray> offlawLines()
{
    const QList<QStringList> fields = messageFields();
    QList<QByteArray> lines;
    for (int n = 1; n <= MessageCount + Reloads * Added; ++n) {
        // Numbers past the last message reuse its fields: n = 1500 takes index min(1500, 1000) - 1
        // = 999.
        const QStringList &f = fields.at(std::min<qsizetype>(n, fields.size()) - 1);
        // After the number fills %1, the four strings fill %2 to %5, giving number, name, mail,
        // date and ID, body, an empty field and a host.
        lines.append(Cp932::encode(QStringLiteral("%1<>%2<>%3<>%4<>%5<><>p%1.example.ne.jp\n")
                                       .arg(n)
                                       .arg(f.value(0), f.value(1), f.value(2), f.value(3))));
    }
    return lines;
}

// The service with `m_count` messages, answering the whole thread or those from a number on.
class MachiHttp : public HttpClient
{
public:
    MachiHttp(const QString &workdir, QList<QByteArray> lines)
        : HttpClient(workdir)
        , m_lines(std::move(lines))
    {
    }
    void grow() { m_count += Added; }
    QByteArray getPart(const QString &url, qint64, const QByteArray &, QString &location_url) override
    {
        location_url = url;
        // For ".../1106000600/1001/" the slash is chopped and first is 1001; a number that does
        // not parse gives 0, which the loop raises to 1.
        const int first = url == FileUrl ? 1 : url.mid(FileUrl.size()).chopped(1).toInt();
        QByteArray body;
        // Only messages up to the current count are served, so a reload sees exactly the ones grow
        // added.
        for (int n = std::max(first, 1); n <= m_count; ++n)
            body += m_lines.at(n - 1);
        m_result = DownloadResult {};
        m_result.status = DownloadResult::Status::Success;
        m_result.httpStatus = 200;
        // received is what reload adds up as the bytes transferred.
        m_result.received = body.size();
        return body;
    }
    // Inclusive range of 1-based message numbers.
    qint64 bytesOf(int first, int last) const
    {
        qint64 size = 0;
        for (int n = first; n <= last; ++n)
            size += m_lines.at(n - 1).size();
        return size;
    }

private:
    QList<QByteArray> m_lines;
    int m_count = MessageCount;
};

double g_transferred = 0;
double g_added = 0;

void reload(benchmark::State &state)
{
    QTemporaryDir dir;
    QSettings qsettings(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
    ConfigStore config(qsettings);
    BoardList boards(config, dir.path());
    MachiHttp http(dir.path(), offlawLines());
    ReadAll settings;
    ThreadData thread(dir.path());
    // The thread opens through MachiHttp with its first 1,000 messages.
    thread.initialize(boards, http, QStringLiteral("t"), ThreadUrl, Folder, MessageCount, settings, false);
    if (thread.getMessageLoadedNum() != MessageCount || !thread.hasLog()) {
        state.SkipWithError("the thread did not open with 1000 messages");
        return;
    }
    qint64 transferred = 0;
    for (auto _ : state) {
        // Growing before each download leaves exactly 5 new messages for it to fetch.
        http.grow();
        thread.download(true);
        transferred += http.lastResult().received;
    }
    // With 200 iterations, the thread should end with 1,000 + 5 × 200 = 2,000 messages.
    const int loaded = MessageCount + Added * int(state.iterations());
    if (thread.lastFetch() != ThreadData::Fetch::Appended || thread.getMessageLoadedNum() != loaded) {
        state.SkipWithError("the reloads did not append the new messages");
        return;
    }
    g_transferred = double(transferred);
    // The added messages' own bytes, from 1,001 through the last. main divides the transferred
    // total by this, so 1.00 means only the new lines were sent.
    g_added = double(http.bytesOf(MessageCount + 1, loaded));
}
BENCHMARK(reload)->Name("Machi_reloadFiveNew")->Unit(benchmark::kMicrosecond)->Iterations(Reloads);

// The 1,000 messages as a read.pl page, in Shift_JIS.
QByteArray readPlPage()
{
    QString page = QStringLiteral("<html><head><title>t</title></head><body><dl>\n");
    int n = 0;
    for (const QStringList &f : messageFields()) {
        ++n;
        // A message with mail gets a mailto link around its name; one without gets its name in
        // bold green.
        const QString name = f.value(1).isEmpty()
            ? QStringLiteral("<font color=\"#008800\"><b>%1</b></font>").arg(f.value(0))
            : QStringLiteral("<a href=\"mailto:%1\"><b>%2</b></a>").arg(f.value(1), f.value(0));
        page += QStringLiteral("<dt>%1 名前：%2 投稿日：%3 [ p%1.example.ne.jp ]<dd>%4<br><br>\n")
                    .arg(n)
                    .arg(name, f.value(2), f.value(3));
    }
    page += QStringLiteral("</dl></body></html>\n");
    return Cp932::encode(page);
}

void convertPage(benchmark::State &state)
{
    const QByteArray bytes = readPlPage();
    for (auto _ : state) {
        // Decoding is inside the timing, so the ratio with PageDecoder_decodeReadPlPage compares
        // decoding plus conversion with decoding alone.
        const auto records = MachiPageConverter::convert(PageDecoder::decodePage(bytes));
        // Stops at the first run that does not give 1,000 records.
        if (!records || records->size() != MessageCount) {
            state.SkipWithError("the page did not give 1000 records");
            return;
        }
        benchmark::DoNotOptimize(records->size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(convertPage)->Name("ReadPlPage_toRecords")->Unit(benchmark::kMillisecond);

void decodePage(benchmark::State &state)
{
    const QByteArray bytes = readPlPage();
    for (auto _ : state) {
        QString text = PageDecoder::decodePage(bytes);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(decodePage)->Name("PageDecoder_decodeReadPlPage")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        // g_added stays 0 when reload was skipped, and then no ratio is printed.
        if (g_added > 0)
            std::printf("ratio bytes transferred / new messages' bytes = %.2f (goal <= 2.00)\n",
                g_transferred / g_added);
        r.printRatio("ReadPlPage_toRecords", "PageDecoder_decodeReadPlPage", 4.0);
    });
}
