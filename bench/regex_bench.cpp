// Regex::replace against calling PCRE2 directly, on a typical message with links.
// Goal: Regex within 2x of pcre2_substitute on the same pattern; the ratio is printed at the end.
#include "RatioReporter.h"
#include "base/PcreCode.h"
#include "base/Regex.h"

#include <vector>

namespace
{

const QString LinkPattern = QStringLiteral("(https?|ttp)://[-_.!~*'()a-zA-Z0-9;/?:@&=+$,%#]+");

// About 300 characters, as a 2ch message with links, a reply reference and line breaks.
QString message()
{
    return QString::fromUtf8(">>123 それってここの話だよね？\r\n"
                             "ttp://www.example.co.jp/news/2024/01/15/article-12345.html?ref=top&page=2\r\n"
                             "公式の発表はこっち http://example.jp/press/release.cgi?id=9876#detail\r\n"
                             "まとめはこれ。https://matome.example.net/archives/52345678.html\r\n"
                             "個人的にはまだ様子見だけど、来週の会見で何か出てくるんじゃないかと思ってる。"
                             "前スレで誰かが言ってた件も気になるし、しばらくはこのスレで情報を集めたい。"
                             "ソース無しの書き込みはスルーで頼む。");
}

void regexReplace(benchmark::State &state)
{
    const QString text = message();
    const Regex rx(LinkPattern, Regex::Global);
    if (rx.replace(text, QStringLiteral("<$&>")).count(QLatin1Char('<')) != 3) {
        state.SkipWithError("the three links were not replaced");
        return;
    }
    for (auto _ : state) {
        QString out = rx.replace(text, QStringLiteral("<$&>"));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(regexReplace)->Name("Regex_replace");

// As the program mostly uses it: a Regex made where it is needed, its code found in the cache.
void regexMadeEachTime(benchmark::State &state)
{
    const QString text = message();
    for (auto _ : state) {
        QString out = Regex(LinkPattern, Regex::Global).replace(text, QStringLiteral("<$&>"));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(regexMadeEachTime)->Name("Regex_construct_and_replace");

// The baseline: pcre2_substitute with the same compiled, JIT-compiled pattern, result made a QString.
void pcre2Substitute(benchmark::State &state)
{
    const QString text = message();
    const PcreCode code(LinkPattern,
        PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF
            | PCRE2_DOLLAR_ENDONLY);
    if (!code.isValid()) {
        state.SkipWithError("pattern did not compile");
        return;
    }
    const std::u16string replacement = u"<$0>";
    std::vector<PCRE2_UCHAR16> buffer(size_t(text.size()) * 2 + 64);
    pcre2_match_data_16 *data = pcre2_match_data_create_from_pattern_16(code.code(), nullptr);
    for (auto _ : state) {
        PCRE2_SIZE length = buffer.size();
        const int rc = pcre2_substitute_16(code.code(), reinterpret_cast<PCRE2_SPTR16>(text.constData()),
            PCRE2_SIZE(text.size()), 0, PCRE2_SUBSTITUTE_GLOBAL, data, nullptr,
            reinterpret_cast<PCRE2_SPTR16>(replacement.data()), replacement.size(), buffer.data(), &length);
        if (rc != 3) {
            state.SkipWithError("pcre2_substitute did not replace the three links");
            break;
        }
        QString out
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer.data()), qsizetype(length));
        benchmark::DoNotOptimize(out);
    }
    pcre2_match_data_free_16(data);
}
BENCHMARK(pcre2Substitute)->Name("pcre2_substitute_direct");

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        for (const char *name : { "Regex_replace", "Regex_construct_and_replace" })
            r.printRatio(name, "pcre2_substitute_direct", 2.0);
    });
}
