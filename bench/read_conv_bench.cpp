// ReadConv::convert with 100 typical rules on a 200-character text, against applying the same
// compiled patterns one after the other with pcre2_substitute. Goal: within 2x.
#include "RatioReporter.h"
#include "base/PcreCode.h"
#include "speech/ReadConv.h"

#include <vector>

namespace
{

// Words and their readings, as a user writes them; a few with groups.
QString ruleFile()
{
    // Ten hand-written rules in regex syntax: the escaped parentheses and slash match literally,
    // and $1 puts back the digits the group captured.
    const char16_t *const fixed[][2] = { { u"香具師", u"やし" }, { u"乙", u"おつ" }, { u"ｗｗｗ+", u"わらわら" },
        { u"(\\d+)円", u"$1えん" }, { u"(\\d+)レス", u"$1れす" }, { u">>(\\d+)", u"$1ばんへのへんじ" },
        { u"kwsk", u"くわしく" }, { u"orz", u"がっくり" }, { u"\\(笑\\)", u"かっこわらい" }, { u"1\\/2", u"にぶんのいち" } };
    // The header's CRLF comes before the first rule, so the "\r\n/" count below sees all ten fixed
    // rules; without it the loop would add a 91st generated rule.
    QString text = QStringLiteral("# 読み替え\r\n");
    for (const auto &rule : fixed)
        text += QStringLiteral("/%1/%2/\r\n").arg(QString::fromUtf16(rule[0]), QString::fromUtf16(rule[1]));
    // Generated rules 用語0 to 用語89 fill the count up to 100, and the whole text is recounted on
    // each pass.
    for (int i = 0; text.count(QStringLiteral("\r\n/")) < 100; ++i)
        text += QStringLiteral("/用語%1/ようご%1/\r\n").arg(i);
    return text;
}

QString spokenText()
{
    // The opening holds matches for many of the fixed rules and two generated ones; the padding
    // matches none.
    QString text = QStringLiteral(">>123 それって香具師の話だよね？1/2の確率で500円。kwsk ｗｗｗ 用語7と用語42が出てきた。");
    while (text.size() < 200)
        text += QStringLiteral("前スレで誰かが言ってた件も気になるし、しばらくはこのスレで情報を集めたい。");
    return text.first(200);
}

void readConvConvert(benchmark::State &state)
{
    ReadConv conv;
    conv.loadText(ruleFile());
    const QString text = spokenText();
    // Skips unless all 100 rules loaded and the 1/2 rule fired, so a converter with no rules is
    // never timed.
    if (conv.ruleCount() != 100 || !conv.convert(text).contains(QStringLiteral("にぶんのいち"))) {
        state.SkipWithError("the rules did not load");
        return;
    }
    for (auto _ : state) {
        QString out = conv.convert(text);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(readConvConvert)->Name("ReadConv_convert");

// The baseline: the same patterns, compiled and JIT-compiled once, applied in turn.
void pcre2Direct(benchmark::State &state)
{
    // Loaded only for its parsed patterns and replacements, so both benches run the same rules.
    ReadConv conv;
    conv.loadText(ruleFile());
    struct Compiled {
        std::unique_ptr<PcreCode> code;
        pcre2_match_data_16 *data;
        QString replacement;
    };
    std::vector<Compiled> rules;
    for (qsizetype i = 0; i < conv.ruleCount(); ++i) {
        auto code = std::make_unique<PcreCode>(conv.rule(i).pattern,
            PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY
                | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_NEVER_BACKSLASH_C);
        pcre2_match_data_16 *data = pcre2_match_data_create_from_pattern_16(code->code(), nullptr);
        rules.push_back({ std::move(code), data, conv.rule(i).replacement });
    }
    const QString text = spokenText();
    std::vector<PCRE2_UCHAR16> in(4096);
    std::vector<PCRE2_UCHAR16> out(4096);
    for (auto _ : state) {
        // Restores the input on each iteration, since the swaps leave the last result in in.
        std::copy(text.utf16(), text.utf16() + text.size(), in.begin());
        PCRE2_SIZE length = PCRE2_SIZE(text.size());
        for (const Compiled &rule : rules) {
            // Reset to the capacity before each call: pcre2_substitute reads it as the buffer size
            // and writes back the result length.
            PCRE2_SIZE outLength = out.size();
            const int rc = pcre2_substitute_16(rule.code->code(), in.data(), length, 0, PCRE2_SUBSTITUTE_GLOBAL,
                rule.data, nullptr, reinterpret_cast<PCRE2_SPTR16>(rule.replacement.utf16()),
                PCRE2_SIZE(rule.replacement.size()), out.data(), &outLength);
            if (rc < 0) {
                state.SkipWithError("pcre2_substitute failed");
                break;
            }
            // rc counts replacements. With none, in keeps its text; otherwise the swap makes the
            // output the next rule's input without a copy.
            if (rc > 0) {
                in.swap(out);
                length = outLength;
            }
        }
        QString result = QString::fromUtf16(reinterpret_cast<const char16_t *>(in.data()), qsizetype(length));
        benchmark::DoNotOptimize(result);
    }
    for (Compiled &rule : rules)
        pcre2_match_data_free_16(rule.data);
}
BENCHMARK(pcre2Direct)->Name("pcre2_substitute_rules");

} // namespace

int main(int argc, char **argv)
{
    // Prints ReadConv's time over the baseline's time, against the goal of 2.
    return runWithRatios(argc, argv,
        [](const RatioReporter &r) { r.printRatio("ReadConv_convert", "pcre2_substitute_rules", 2.0); });
}
