// Decoding a 1 MB Shift_JIS page: PageDecoder (UTF-8 test, encoding detection, decoding) against
// ICU converting the same bytes with the encoding known in advance.
// Goal: decodePage within 1.5x of the direct conversion; the ratio is printed at the end.
#include "RatioReporter.h"
#include "base/Cp932.h"
#include "base/IcuConverter.h"
#include "board/JapaneseDecoder.h"
#include "board/PageDecoder.h"

#include <unicode/ucnv.h>

namespace
{

// About 1 MB of thread-file lines: name, mail, date and ID, a body with kanji, kana, half-width
// kana, symbols and an address, as a 2ch thread file holds them.
QByteArray shiftJisPage()
{
    const QString line = QStringLiteral(
        u"名無しさん＠お腹いっぱい。<>sage<>2024/01/15(月) 12:34:56.78 ID:AbCdEf0<> "
        u">>123 それってここの話だよね？ <br> 公式の発表はこっち http://example.jp/press/release.cgi?id=9876 "
        u"<br> ｷﾀ━━━(ﾟ∀ﾟ)━━━!! 来週の会見で何か出てくるんじゃないかと思ってる。①②③ ㈱ 髙橋 ～ <>\n");
    const QByteArray bytes = Cp932::encode(line);
    QByteArray page;
    page.reserve(1 << 20);
    while (page.size() + bytes.size() <= (1 << 20))
        page += bytes;
    return page;
}

void decodePage(benchmark::State &state)
{
    const QByteArray page = shiftJisPage();
    if (!PageDecoder::decodePage(page).startsWith(QStringLiteral(u"名無しさん"))) {
        state.SkipWithError("the page did not decode as Shift_JIS");
        return;
    }
    for (auto _ : state) {
        QString text = PageDecoder::decodePage(page);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(decodePage)->Name("PageDecoder_decodePage")->Unit(benchmark::kMillisecond);

// Not part of the goal: an EUC-JP page, which the detection has to scan to its end.
void decodeEucJpPage(benchmark::State &state)
{
    const QByteArray page = IcuConverter("EUC-JP").fromUnicode(Cp932::decode(shiftJisPage()));
    if (JapaneseDecoder::detect(page) != JapaneseDecoder::Encoding::EucJp) {
        state.SkipWithError("the page was not found to be EUC-JP");
        return;
    }
    for (auto _ : state) {
        QString text = PageDecoder::decodePage(page);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(decodeEucJpPage)->Name("PageDecoder_decodePage_EucJp")->Unit(benchmark::kMillisecond);

// The parts of decodePage: finding the encoding, and decoding with it known.
void detectOnly(benchmark::State &state)
{
    const QByteArray page = shiftJisPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(JapaneseDecoder::detect(page));
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(detectOnly)->Name("JapaneseDecoder_detect")->Unit(benchmark::kMillisecond);

void decodeKnown(benchmark::State &state)
{
    const QByteArray page = shiftJisPage();
    for (auto _ : state) {
        QString text = JapaneseDecoder::decodeAs(page, JapaneseDecoder::Encoding::ShiftJis);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(decodeKnown)->Name("JapaneseDecoder_decodeAs_ShiftJis")->Unit(benchmark::kMillisecond);

// The baseline: one windows-31j converter, opened once, into a QString of the right size.
void icuKnownEncoding(benchmark::State &state)
{
    const QByteArray page = shiftJisPage();
    UErrorCode error = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("windows-31j", &error);
    if (U_FAILURE(error)) {
        state.SkipWithError("no windows-31j converter");
        return;
    }
    for (auto _ : state) {
        QString text(page.size(), Qt::Uninitialized);
        error = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar *>(text.data()),
            int32_t(text.size()), page.constData(), int32_t(page.size()), &error);
        if (U_FAILURE(error)) {
            state.SkipWithError("ucnv_toUChars failed");
            break;
        }
        text.truncate(length);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
    ucnv_close(converter);
}
BENCHMARK(icuKnownEncoding)->Name("ucnv_toUChars_windows31j")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        r.printRatio("PageDecoder_decodePage", "ucnv_toUChars_windows31j", 1.5);
    });
}
