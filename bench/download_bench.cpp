// Peak memory of a download that passes the size bound: an endless chunked body read by the HTTP
// client at the real bound (64 MiB), against a whole body of exactly the bound (the least a
// download of the bound must hold). Goal: the endless body's peak within 3x the bound; both
// peaks are printed at the end.
#include "RatioReporter.h"
#include "board/HttpClient.h"
#include "support/HostileHttpServer.h"
#include "support/PeakMemory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace
{

std::map<std::string, double> &peaks()
{
    static std::map<std::string, double> kib; // peak growth in KiB, by benchmark
    return kib;
}

void download(benchmark::State &state, const std::string &name, const HostileHttpServer::Answer &answer,
    DownloadResult::Status expected)
{
    QTemporaryDir dir;
    HostileHttpServer server;
    server.answer(QStringLiteral("/body"), answer);
    HttpClient http(dir.path());
    http.initialize(QStringLiteral("bench"), QString(), 30000, 30000, 30000);
    qint64 growth = 0;
    for (auto _ : state) {
        PeakMemory::reset();
        const qint64 before = PeakMemory::currentKiB();
        QString location;
        const QByteArray body = http.getBinary2(server.url(QStringLiteral("/body")), QString(), location);
        growth = PeakMemory::peakKiB() - before;
        benchmark::DoNotOptimize(body.size());
    }
    if (http.lastResult().status != expected)
        state.SkipWithError("the download did not end as expected");
    state.counters["peak_MiB"] = double(growth) / 1024.0;
    peaks()[name] = double(growth);
}

void endlessBody(benchmark::State &state)
{
    HostileHttpServer::Answer endless;
    endless.endlessChunked = true;
    download(state, "endless", endless, DownloadResult::Status::TooLarge);
}
BENCHMARK(endlessBody)->Name("HttpClient_EndlessChunkedBody")->Unit(benchmark::kMillisecond)->Iterations(1);

void wholeBody(benchmark::State &state)
{
    HostileHttpServer::Answer whole;
    whole.body = QByteArray(HttpClient::MaxBody, 'a');
    download(state, "whole", whole, DownloadResult::Status::Success);
}
BENCHMARK(wholeBody)->Name("HttpClient_WholeBodyOfTheBound")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &) {
        const auto &kib = peaks();
        const auto endless = kib.find("endless");
        const auto whole = kib.find("whole");
        if (endless == kib.end() || whole == kib.end() || whole->second <= 0)
            return;
        std::printf("peak memory: endless body %.0f MiB, whole body of the bound %.0f MiB, bound %d MiB\n",
            endless->second / 1024.0, whole->second / 1024.0, HttpClient::MaxBody / (1024 * 1024));
        std::printf("ratio endless peak / bound = %.2f (goal <= 3.00); endless / whole peak = %.2f\n",
            endless->second * 1024.0 / HttpClient::MaxBody, endless->second / whole->second);
    });
}
