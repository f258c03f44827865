// Parsing a 1,000-board board-menu page and saving board.list, against decoding the page.
// Goal: parse + save at most 3x the decoding time.
#include <QSettings>
#include <QTemporaryDir>

#include "RatioReporter.h"
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "board/BoardList.h"
#include "board/PageDecoder.h"

namespace {

// 1,000 board links, with a category heading before boards 0, 40, 80 and so on, 25 categories in
// all; board 41, for example, is on host6 and, being odd, gets TARGET=_blank.
QByteArray menuPage()
{
    QString page = QStringLiteral("<HTML><HEAD><TITLE>BBS MENU for 2ch</TITLE></HEAD><BODY>\n");
    for (int b = 0; b < 1000; ++b) {
        if (b % 40 == 0)
            page += QStringLiteral("<BR><BR><B>カテゴリ%1</B><BR>\n").arg(b / 40 + 1);
        page += QStringLiteral("<A HREF=http://host%1.example/board%2/%3>掲示板その%2</A><br>\n")
                    .arg(b % 7)
                    .arg(b)
                    .arg(b % 2 ? QStringLiteral(" TARGET=_blank") : QString());
    }
    return Cp932::encode(page + QStringLiteral("</BODY></HTML>\n"));
}

// Members are built in declaration order, so the directory exists before the settings file inside
// it; the page is decoded once, so the parsing benchmarks do not pay for decoding.
struct Fixture {
    QTemporaryDir dir;
    QSettings qsettings{dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat};
    ConfigStore config{qsettings};
    QByteArray bytes = menuPage();
    QString text = PageDecoder::decodePage(bytes);
};

Fixture &fixture()
{
    // Built on the first call and shared by every benchmark, so they all save into the same
    // directory.
    static Fixture f;
    return f;
}

void decodeMenu(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PageDecoder::decodePage(fixture().bytes));
}
BENCHMARK(decodeMenu)->Unit(benchmark::kMicrosecond);

void parseAndSave(benchmark::State &state)
{
    BoardList list(fixture().config, fixture().dir.path());
    for (auto _ : state) {
        // Parsing and saving are both timed in each iteration.
        if (!list.parseBoardMenu(fixture().text) || !list.saveBoardList())
            state.SkipWithError("parse or save failed");
    }
    // Checked once after the loop: the parse must have found all 1,000 links.
    if (list.getAllBoardNum() != 1000)
        state.SkipWithError("wrong board count");
}
BENCHMARK(parseAndSave)->Unit(benchmark::kMicrosecond);

// The two halves on their own, to see where the time goes.
void parseOnly(benchmark::State &state)
{
    BoardList list(fixture().config, fixture().dir.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(list.parseBoardMenu(fixture().text));
}
BENCHMARK(parseOnly)->Unit(benchmark::kMicrosecond);

void saveOnly(benchmark::State &state)
{
    BoardList list(fixture().config, fixture().dir.path());
    // Parsed once, outside the timing, so that each save has boards to write.
    list.parseBoardMenu(fixture().text);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.saveBoardList());
}
BENCHMARK(saveOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Printed only when both benchmarks were run.
    return runWithRatios(argc, argv, [](const RatioReporter &r) { r.printRatio("parseAndSave", "decodeMenu", 3.0); });
}
