// Opening a 1,000-message thread of about 500 KB for the first time from the downloaded bytes
// (decoding, converting every line, writing the log, its state and the read index) against
// decoding the same bytes alone. Goal: opening within 4x of decoding; the ratio is printed at the end.
#include "RatioReporter.h"
#include "ThreadFixture.h"
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "base/SettingsSource.h"
#include "board/BoardList.h"
#include "board/HttpClient.h"
#include "board/PageDecoder.h"
#include "board/ThreadData.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

const QString ThreadUrl = QStringLiteral("http://bbs.example/test/read.cgi/train/1106000600");
const QString Folder = QStringLiteral("趣味\\鉄道");

// A thread file as the service sends it: Shift_JIS, names, mails, dates with IDs, bodies with
// reply links, entities and line separators; about 500 bytes a message.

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

    thread.initialize(boards, http, QStringLiteral("t"), ThreadUrl, Folder, MessageCount, settings, false);
    if (thread.getMessageLoadedNum() != MessageCount || !thread.hasLog()) {
        state.SkipWithError("the thread did not open with 1000 messages");
        return;
    }
    // Each opening is a first one: the thread's files from the opening before are gone (a stored
    // thread is reopened with a request for what was added: reload_bench).
    const QString board = dir.filePath(QStringLiteral("趣味/鉄道/"));
    for (auto _ : state) {
        state.PauseTiming();
        for (const char *file : {"1106000600.log", "1106000600.state", "thread.idx"})
            QFile::remove(board + QLatin1String(file));
        state.ResumeTiming();
        thread.initialize(boards, http, QStringLiteral("t"), ThreadUrl, Folder, MessageCount, settings, false);
        benchmark::DoNotOptimize(thread.getMessageLoadedNum());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(openThread)->Name("ThreadData_initialize")->Unit(benchmark::kMillisecond);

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
        r.printRatio("ThreadData_initialize", "PageDecoder_decodePage", 4.0);
    });
}
