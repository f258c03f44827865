// A romaji search over a 1,000-message thread, as the voice menu runs it: the C/Migemo pattern
// for "tetsudou" tested against every message's find text. Goal: the whole search within 50 ms.
#include "RatioReporter.h"
#include "ThreadFixture.h"
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "base/Regex.h"
#include "base/SettingsSource.h"
#include "board/BoardList.h"
#include "board/HttpClient.h"
#include "board/ThreadData.h"
#include "platform/Migemo.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

constexpr double GoalMs = 50.0;
const QString Romaji = QStringLiteral("tetsudou");


// The pattern the voice menu would search with: C/Migemo's answer cleaned as it cleans it, or
// the literal word when there is no dictionary.
QString searchPattern(const QString &workdir, bool &fromMigemo)
{
    Migemo migemo;
    fromMigemo = false;
    // With no dictionary found or opened, the literal fallback below is used.
    if (migemo.open(Migemo::findDictionary(workdir))) {
        QString pattern = migemo.query(Romaji);
        // Trailing whitespace is dropped and every "|:-)" is removed from the answer before it is
        // tested.
        while (!pattern.isEmpty() && pattern.back().isSpace())
            pattern.chop(1);
        pattern.remove(QStringLiteral("|:-)"));
        // An empty or uncompilable result falls back to the escaped romaji instead of failing the
        // bench.
        if (!pattern.isEmpty() && Regex(pattern).isValid()) {
            fromMigemo = true;
            return pattern;
        }
    }
    return Regex::escape(Romaji);
}

void romajiSearch(benchmark::State &state)
{
    QTemporaryDir dir;
    QSettings qsettings(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
    ConfigStore config(qsettings);
    BoardList boards(config, dir.path());
    BytesHttp http(dir.path(), threadFile());
    ReadAll settings;
    ThreadData thread(dir.path());
    thread.initialize(boards, http, QStringLiteral("t"),
                        QStringLiteral("http://bbs.example/test/read.cgi/train/1106000600"),
                        QStringLiteral("趣味\\鉄道"), MessageCount, settings, false);
    // Skips unless all 1000 messages loaded, so the search time is always over the full thread.
    if (thread.getMessageLoadedNum() != MessageCount) {
        state.SkipWithError("the thread did not open with 1000 messages");
        return;
    }
    bool fromMigemo = false;
    const QString patternText = searchPattern(dir.path(), fromMigemo);
    // Tells that the timing below is of the literal word, not a Migemo pattern.
    if (!fromMigemo)
        std::printf("no C/Migemo dictionary: searching for the literal \"%s\"\n", qPrintable(Romaji));
    // Compiled once outside the loop, so only matching is timed.
    const Regex pattern(patternText);
    int hits = 0;
    for (auto _ : state) {
        // Reset on each pass, so the reported counter holds the hits of one whole search, not a
        // running total.
        hits = 0;
        // Messages are numbered from 1 to the loaded count.
        for (int i = 1; i <= thread.getMessageLoadedNum(); ++i) {
            int idx = i;
            if (pattern.test(thread.getFindMessage(idx, false)))
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    // Reported with the pattern length, which shows whether a Migemo pattern or the eight-letter
    // literal was used.
    state.counters["hits"] = hits;
    state.counters["pattern_chars"] = double(patternText.size());
}
BENCHMARK(romajiSearch)->Name("romaji_search")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        // The search time is printed next to the 50 ms goal; the goal is only shown and never
        // checked.
        r.printTime("romaji_search", "romaji search over " + std::to_string(MessageCount) + " messages", 2,
                    "ms (goal <= " + std::to_string(int(GoalMs)) + " ms)");
    });
}
