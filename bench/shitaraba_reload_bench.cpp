// A reload of a 1,000-message したらば thread after 5 new messages: the bytes the reload fetched
// against the bytes of the 5 new messages' lines (goal: at most twice). The rawmode answers come
// from an in-process server that honours "KEY/N-"; the time of the reload is in the table.
#include "RatioReporter.h"
#include "base/ConfigStore.h"
#include "base/IcuConverter.h"
#include "base/SettingsSource.h"
#include "board/BoardList.h"
#include "board/HttpClient.h"
#include "board/ThreadData.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

constexpr int Messages = 1000;
constexpr int Added = 5;
const QString Thread = QStringLiteral("https://jbbs.shitaraba.net/bbs/read.cgi/computer/12345/1700000000");
const QString Raw = QStringLiteral("https://jbbs.shitaraba.net/bbs/rawmode.cgi/computer/12345/1700000000/");

QByteArray line(int n)
{
    static IcuConverter euc("EUC-JP");
    return euc.fromUnicode(QStringLiteral("%1<>名無しさん<>sage<>2026/03/10(火) 12:%2:%3<>今日の作業の報告です。"
                                          "<br>&gt;&gt;%4 それは初耳でした、勉強になります。<><>Id%1abcd\n")
                               .arg(n)
                               .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(n % 60, 2, 10, QLatin1Char('0'))
                               .arg(n > 1 ? n - 1 : 1));
}

// rawmode.cgi of one thread: all of it, or from message N on ("KEY/N-"); counts the body bytes.
class RawModeServer : public HttpClient
{
public:
    QByteArray getPart(const QString &url, qint64, const QByteArray &, QString &location_url) override
    {
        location_url = url;
        m_result = DownloadResult {};
        m_result.status = DownloadResult::Status::Success;
        m_result.httpStatus = 200;
        int from = 1;
        if (url != Raw)
            from = url.mid(Raw.size()).chopped(1).toInt();
        QByteArray body;
        for (int n = from; n <= count; ++n)
            body += line(n);
        transferred += body.size();
        return body;
    }
    int count = Messages;
    qint64 transferred = 0;
};

class NoSettings : public SettingsSource
{
public:
    QString value(Setting) const override { return QStringLiteral("1"); }
};

double reloadBytes = 0;
double newBytes = 0;

void reloadFiveNew(benchmark::State &state)
{
    NoSettings settings;
    RawModeServer server;
    for (auto _ : state) {
        state.PauseTiming();
        // A working folder of its own: the thread is fetched whole before each reload.
        QTemporaryDir dir;
        QSettings qsettings(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
        ConfigStore config(qsettings);
        BoardList boards(config, dir.path());
        server.count = Messages;
        ThreadData thread(dir.path());
        thread.initialize(boards, server, QStringLiteral("スレ"), Thread, QStringLiteral("追加した板\\PC"), Messages,
            settings, false);
        server.count += Added;
        server.transferred = 0;
        state.ResumeTiming();
        thread.download(true);
        state.PauseTiming();
        if (thread.getMessageLoadedNum() != Messages + Added)
            state.SkipWithError("the reload did not bring the new messages");
        state.ResumeTiming();
    }
    reloadBytes = double(server.transferred);
    newBytes = 0;
    for (int n = Messages + 1; n <= Messages + Added; ++n)
        newBytes += line(n).size();
    state.counters["reload_bytes"] = reloadBytes;
    state.counters["new_bytes"] = newBytes;
}
BENCHMARK(reloadFiveNew)->Name("Shitaraba_reloadFiveNew")->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &) {
        if (newBytes <= 0)
            return;
        std::printf("ratio reload bytes / new messages' bytes = %.2f (goal <= 2.00); %.0f / %.0f bytes\n",
            reloadBytes / newBytes, reloadBytes, newBytes);
    });
}
