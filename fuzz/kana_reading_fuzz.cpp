// The kana reading on any text: it ends, keeps every control character and lone surrogate where
// it stood, leaves no full-width letter or digit, and MeCab's words put together give back the
// text they were made from.
#include "speech/KanaReading.h"

#include "FuzzText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Kanji words, iteration marks, full-width letters and digits, numerals, compound signs, controls,
// lone surrogates beside a valid pair, and a URL.
const char16_t *const Alphabet[] = { u"今日", u"は", u"へ", u"東京", u"行った", u"ありがとう", u"。", u"、", u" ",
    u"　", u"ＡＢＣ", u"１２３", u"abc", u"42", u"々", u"〆", u"・", u"ゝ", u"ヾ", u"Ⅲ", u"ⅹ", u"α", u"㈱", u"㌔",
    u"\u0000", u"\u0001", u"\r\n", u"\u007f", u"\xD800", u"\xDC00", u"\xD842\xDFB7", u"！", u"?", u"ー", u"http://a.jp/" };

QString breaks(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pairHigh = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const bool pairLow = QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (QChar::isSurrogate(c) && !pairHigh && !pairLow))
            out += text[i];
    }
    return out;
}

void fail(const QString &text, const char *what)
{
    std::fprintf(stderr, "kana reading: %s on: %s\n", what, qPrintable(text));
    std::abort();
}

KanaReading &stage()
{
    // Static, so the reader and its dictionary are built once per process; the mode is fixed at
    // Always.
    static KanaReading reading([] { return int(KanaReading::Mode::Always); });
    // A failed load aborts the run, so a missing dictionary stops the run rather than passing as a
    // clean input.
    if (!reading.load())
        fail(QString(), "no MeCab dictionary (install mecab-ipadic-utf8)");
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size, Alphabet);
    const QString reading = stage().read(text);
    if (breaks(reading) != breaks(text))
        fail(text, "moved or lost a control character or lone surrogate");
    for (const QChar c : reading) {
        if ((c >= u'０' && c <= u'９') || (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ'))
            fail(text, "left a full-width letter or digit");
    }
    // Allows 16 units per input unit plus 16 for short input: 3 units may read to at most 64.
    if (reading.size() > 16 * text.size() + 16)
        fail(text, "grew without bound");
    // Only text without controls or lone surrogates is checked, where the words' spaces and
    // surfaces must join back into the text with its letters and digits made narrow.
    if (breaks(text).isEmpty()) {
        QString joined;
        for (const KanaReading::Word &w : stage().words(text))
            joined += w.word.space + w.word.surface;
        if (joined != KanaReading::narrowLettersAndDigits(text))
            fail(text, "MeCab's words do not give back the text");
    }
    return 0;
}
