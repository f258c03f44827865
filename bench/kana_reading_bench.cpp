// The kana reading of 200-character message texts, warm (goal: 1 ms per text), and the first
// text after start, which opens MeCab's dictionary (reported, measured with the dictionary's
// files in the page cache).
#include "RatioReporter.h"
#include "speech/KanaReading.h"

#include <QString>

#include <cstdio>
#include <vector>

namespace
{

constexpr int TextUnits = 200;

// Sentences as messages on the sample service's boards are written.
const char16_t *const Sentences[] = {
    u"今日はいい天気なので散歩に行ってきました。",
    u"面取りをして、弱火でゆっくり煮ると崩れにくいですよ。",
    u"レシピのまとめは http://www.example.jp/recipe/ にあります。",
    u"ＩＤの出ない書き込みもたまにあります。",
    u"しょうゆ大さじ１とみりん大さじ１の割合でたれを作ります。",
    u"夜行列車で朝を迎えたときの感動は忘れられません。",
    u"各駅停車で旅をすると、知らない町の名前をたくさん覚えます。",
    u"青春十八きっぷで行けるところまで行ってみました。",
    u"みなさんはどう思いますか？",
    u"雪かきの苦労は、住んでみないとわからないですね。",
    u"祖父と一緒に機関車を見に行ったのが最初の思い出です。",
    u"それは初耳でした、勉強になります。",
};

// Texts of 200 characters, each starting at another sentence.
std::vector<QString> texts()
{
    const int count = int(std::size(Sentences));
    std::vector<QString> out;
    for (int start = 0; start < count; ++start) {
        QString text;
        for (int i = start; text.size() < TextUnits; ++i)
            text += QString::fromUtf16(Sentences[i % count]);
        out.push_back(text.left(TextUnits));
    }
    return out;
}

int always()
{
    return int(KanaReading::Mode::Always);
}

void warmText(benchmark::State &state)
{
    const std::vector<QString> all = texts();
    KanaReading stage(always);
    if (!stage.load()) {
        state.SkipWithError("no MeCab dictionary");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        QString reading = stage.read(all[i++ % all.size()]);
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(warmText)->Name("kana_reading_200")->Unit(benchmark::kMillisecond);

void firstText(benchmark::State &state)
{
    const std::vector<QString> all = texts();
    for (auto _ : state) {
        KanaReading stage(always); // the dictionary is opened by the first text
        QString reading = stage.read(all.front());
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(firstText)->Name("kana_reading_first_text")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        r.printTime("kana_reading_200", "kana reading of a 200-character text, warm", 3, "ms (goal <= 1 ms)");
        r.printTime("kana_reading_first_text", "first text after start (opens the dictionary)", 2, "ms");
    });
}
