// Preparing messages for speech, measured against the 100 ms reading tick: every message of a
// 1,000-message thread like the sample service's long thread (median and 99th percentile per
// message; goals 1 % and 5 % of the tick), and messages of hostile shape (goal: under one tick).
#include "RatioReporter.h"
#include "base/SettingsSource.h"
#include "text/PreparedMessage.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace
{

constexpr double TickMs = 100.0;

class Settings : public SettingsSource
{
public:
    QString value(Setting setting) const override
    {
        return setting == Setting::AsciiArtFilter || setting == Setting::AnnounceQuoteLevels ? QStringLiteral("1")
                                                                                            : QStringLiteral("0");
    }
};

// Sentences of a railway board, as the sample service draws its long thread from.
const char16_t *const Sentences[] = {
    u"子供のころ、ブルートレインに乗るのが夢でした。",
    u"窓から見える田んぼの景色が好きです。",
    u"終点まで乗って、そのまま折り返したことがあります。",
    u"駅弁は幕の内が一番だと思います。",
    u"単線の駅で行き違いを待つ時間がのんびりしていて好きです。",
    u"古い駅舎が建て替えられてしまって少しさびしいです。",
    u"鉄橋を渡るときの音が好きでした。",
    u"夜行列車で朝を迎えたときの感動は忘れられません。",
    u"乗り換えの待ち時間に駅そばを食べました。",
    u"車窓から海が見える区間が大好きです。",
    u"切符を集めるのが趣味でした。",
    u"ホームのベンチで時刻表を眺めるのも楽しいです。",
    u"雪の中を走る列車の写真を撮りに行きました。",
    u"トンネルを抜けると景色ががらりと変わりました。",
    u"各駅停車で旅をすると、知らない町の名前をたくさん覚えます。",
    u"通学で毎日乗っていた路線が、今では思い出になりました。",
    u"運転席の後ろから前を眺めるのが好きでした。",
    u"ディーゼルカーのエンジン音が懐かしいです。",
    u"小さな駅の待合室にストーブがあって、あたたかかったです。",
    u"旅先で乗り遅れて、次の列車まで二時間待ったこともあります。",
    u"青春十八きっぷで行けるところまで行ってみました。",
    u"山あいの駅で降りたら、鳥の声しか聞こえませんでした。",
    u"祖父と一緒に機関車を見に行ったのが最初の思い出です。",
    u"夕焼けの中を走る二両編成の列車がきれいでした。",
    u"車内販売のアイスがかちかちで、なかなかスプーンが入りませんでした。",
    u"ホームに入ってくる電車を数えるだけで楽しかった時期があります。",
    u"廃線跡を歩くと、昔の枕木が残っていたりします。",
    u"時刻表の小さな数字を追いながら旅の計画を立てるのが好きです。",
};

struct Message {
    QString body;
    QString dispHeader;
    QString readHeader;
};

// 1,000 messages of 5 to 10 sentences, some opening with a reply reference or a quotation, with
// the body's line breaks as the thread data hands them over (CR LF and four spaces).
std::vector<Message> sampleThread()
{
    std::mt19937 rng(1106000600);
    const int poolSize = int(std::size(Sentences));
    std::vector<Message> messages;
    for (int n = 1; n <= 1000; ++n) {
        std::vector<int> order(poolSize);
        for (int i = 0; i < poolSize; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        QStringList lines;
        const int count = std::uniform_int_distribution<int>(5, 10)(rng);
        for (int i = 0; i < count; ++i)
            lines.append(QString::fromUtf16(Sentences[order[i]]));
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        if (n > 2 && roll < 30)
            lines.prepend(QStringLiteral(">>%1").arg(std::uniform_int_distribution<int>(1, n - 1)(rng)));
        else if (n > 2 && roll < 37)
            lines.prepend(QStringLiteral("> ") + QString::fromUtf16(Sentences[order[poolSize - 1]]));
        const QString header = QStringLiteral("%1 名無しさん＠線路沿い 2005/03/17(木) 12:34:56 ID:Ab%2Cd")
                                   .arg(n)
                                   .arg(n, 4, 10, QLatin1Char('0'));
        messages.push_back({ QLatin1Char(' ') + lines.join(QStringLiteral(" \r\n     ")) + QLatin1Char(' '),
            header, QStringLiteral("%1 名無しさん＠線路沿い").arg(n) });
    }
    return messages;
}

double percentile(std::vector<double> sorted, double share)
{
    std::sort(sorted.begin(), sorted.end());
    return sorted.at(std::min(sorted.size() - 1, size_t(share * double(sorted.size()))));
}

struct PerMessage {
    double medianMs = -1;
    double p99Ms = -1;
};
PerMessage g_perMessage;

void prepareThread(benchmark::State &state)
{
    const std::vector<Message> messages = sampleThread();
    const Settings settings;
    PreparedMessage data;
    std::vector<double> samples;
    samples.reserve(messages.size() * 16);
    for (auto _ : state) {
        for (const Message &m : messages) {
            const auto start = std::chrono::steady_clock::now();
            data.initialize(settings, m.body, m.dispHeader, m.readHeader);
            const auto end = std::chrono::steady_clock::now();
            samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            benchmark::DoNotOptimize(data.getMessageMaxNum());
        }
    }
    g_perMessage = { percentile(samples, 0.5), percentile(samples, 0.99) };
    state.counters["median_ms"] = g_perMessage.medianMs;
    state.counters["p99_ms"] = g_perMessage.p99Ms;
}
BENCHMARK(prepareThread)->Name("prepare_1000_messages")->Unit(benchmark::kMillisecond);

// Hostile messages: each must be prepared within one reading tick.
QString hostile(int kind)
{
    QString text;
    switch (kind) {
    case 0: // 100 KB of sentences, links and quotations
        while (text.size() < 100 * 1024)
            text += QStringLiteral("今日は晴れ。http://example.jp/a?b=1 を見て。\r\n> 引用です\r\n>> 二重の引用\r\n");
        break;
    case 1: // 5,000 lines without a full stop
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral("行%1\r\n").arg(i);
        break;
    case 2: // one line of 10,000 quotation marks
        text = QString(10000, QLatin1Char('>'));
        break;
    case 3: // quotations nested 150 deep
        for (int i = 1; i <= 150; ++i)
            text += QString(i, QLatin1Char('>')) + QStringLiteral(" 深さ%1\r\n").arg(i);
        break;
    case 4: // CR, LF and CR LF mixed, with lone surrogates and NUL characters
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("行\r> 引用\n") + QChar(0xD800) + QStringLiteral("文。") + QChar(0)
                + QChar(0xDC00) + QStringLiteral("\r\n");
        break;
    }
    return text;
}

const char *const HostileNames[]
    = { "hostile_100KB", "hostile_5000_lines", "hostile_10000_marks", "hostile_150_levels", "hostile_mixed" };

void prepareHostile(benchmark::State &state)
{
    const QString body = hostile(int(state.range(0)));
    const Settings settings;
    PreparedMessage data;
    for (auto _ : state) {
        data.initialize(settings, body, QStringLiteral("1 名無しさん"), QStringLiteral("1"));
        benchmark::DoNotOptimize(data.getMessageMaxNum());
    }
    state.SetLabel(HostileNames[state.range(0)]);
    state.counters["parts"] = data.getMessageMaxNum();
}
BENCHMARK(prepareHostile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &) {
        if (g_perMessage.medianMs >= 0) {
            std::printf("per message: median / tick = %.4f (goal <= 0.01), p99 / tick = %.4f (goal <= 0.05)\n",
                g_perMessage.medianMs / TickMs, g_perMessage.p99Ms / TickMs);
        }
    });
}
