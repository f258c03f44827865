/*
 * Turns text for a kana-only voice into katakana readings. read() maps full-width letters and
 * digits to ASCII, sends bounded runs through the MeCab tagger word by word, and then renames
 * symbols and iteration marks over the whole output. The tagger opens lazily in load(), once; when
 * that fails, read() only narrows and renames. The mode callback is asked on every forEngine()
 * call, so a changed setting applies from the next text.
 */
#include "speech/KanaReading.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <iterator>

namespace
{

Q_LOGGING_CATEGORY(lcSpeech, "talvoro.speech", QtWarningMsg)

struct SymbolName {
    char16_t symbol;
    const char16_t *name;
};

// Characters espeak-ng's Japanese voice spells out ("letter 3 0 0 5", "Chinese letter",
// "Japanese letter") and what is said instead. Sorted by character. Small Greek letters are
// looked up by their capitals; Roman numerals become digits.
constexpr SymbolName SymbolNames[] = {
    { u'Α', u"アルファ" }, { u'Β', u"ベータ" }, { u'Γ', u"ガンマ" }, { u'Δ', u"デルタ" },
    { u'Ε', u"イプシロン" }, { u'Ζ', u"ゼータ" }, { u'Η', u"イータ" }, { u'Θ', u"シータ" },
    { u'Ι', u"イオタ" }, { u'Κ', u"カッパ" }, { u'Λ', u"ラムダ" }, { u'Μ', u"ミュー" },
    { u'Ν', u"ニュー" }, { u'Ξ', u"クサイ" }, { u'Ο', u"オミクロン" }, { u'Π', u"パイ" },
    { u'Ρ', u"ロー" }, { u'Σ', u"シグマ" }, { u'Τ', u"タウ" }, { u'Υ', u"ユプシロン" },
    { u'Φ', u"ファイ" }, { u'Χ', u"カイ" }, { u'Ψ', u"プサイ" }, { u'Ω', u"オメガ" },
    { u'々', u"ノマ" }, { u'〆', u"シメ" }, { u'〇', u"マル" },
    { u'・', u" " }, // a pause between words, as the half-width one is
    { u'㈱', u"カブシキガイシャ" }, { u'㈲', u"ユーゲンガイシャ" }, { u'㈹', u"ダイヒョー" },
    { u'㊤', u"ウエ" }, { u'㊥', u"ナカ" }, { u'㊦', u"シタ" }, { u'㊧', u"ヒダリ" }, { u'㊨', u"ミギ" },
    { u'㌃', u"アール" }, { u'㌍', u"カロリー" }, { u'㌔', u"キロ" }, { u'㌘', u"グラム" },
    { u'㌢', u"センチ" }, { u'㌣', u"セント" }, { u'㌦', u"ドル" }, { u'㌧', u"トン" },
    { u'㌫', u"パーセント" }, { u'㌶', u"ヘクタール" }, { u'㌻', u"ページ" }, { u'㍉', u"ミリ" },
    { u'㍊', u"ミリバール" }, { u'㍍', u"メートル" }, { u'㍑', u"リットル" }, { u'㍗', u"ワット" },
    { u'㍻', u"ヘイセイ" }, { u'㍼', u"ショーワ" }, { u'㍽', u"タイショー" }, { u'㍾', u"メイジ" },
    { u'㎎', u"ミリグラム" }, { u'㎏', u"キログラム" }, { u'㎜', u"ミリメートル" },
    { u'㎝', u"センチメートル" }, { u'㎞', u"キロメートル" }, { u'㎡', u"ヘイホーメートル" },
    { u'㏄', u"シーシー" }, { u'㏍', u"カブシキガイシャ" },
};

constexpr bool sortedByCharacter()
{
    // Strictly increasing, so duplicates fail the check too.
    for (size_t i = 1; i < std::size(SymbolNames); ++i) {
        if (SymbolNames[i - 1].symbol >= SymbolNames[i].symbol)
            return false;
    }
    return true;
}
static_assert(sortedByCharacter(), "the symbol names are looked up by binary search");

const char16_t *symbolName(char16_t c)
{
    // Small Greek letters lie 0x20 above their capitals, so α looks up Α; ς is left out, having no
    // capital at that offset.
    if (c >= u'α' && c <= u'ω' && c != u'ς')
        c -= 0x20;
    const auto it = std::lower_bound(std::begin(SymbolNames), std::end(SymbolNames), c,
                                     [](const SymbolName &entry, char16_t key) { return entry.symbol < key; });
    // lower_bound finds the first entry not below c; only an exact match gives a name, otherwise
    // null and the character stays.
    return it != std::end(SymbolNames) && it->symbol == c ? it->name : nullptr;
}

bool isKana(QChar c)
{
    return (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) || (c.unicode() >= 0x30A1 && c.unicode() <= 0x30FA);
}

// Characters that never reach MeCab: controls, and halves of a surrogate pair standing alone.
bool isBreak(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // C0 and C1 control codes, DEL included.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    // A high surrogate without a low one after it, or a low one without a high one before it,
    // stands alone.
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A Latin letter followed by a Japanese letter.
bool touchesLatin(QChar first, QChar second)
{
    return isLatinLetter(first) && second.unicode() >= 0x80 && second.isLetter();
}

bool endsSentence(char16_t c)
{
    return c == u'。' || c == u'！' || c == u'？' || c == u'!' || c == u'?';
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

KanaReading::KanaReading(std::function<int()> mode, QString dicdir, Limits limits)
    : m_mode(std::move(mode))
    , m_dicdir(std::move(dicdir))
    , m_limits(limits)
{
}

bool KanaReading::isOn(bool engineReadsKanji) const
{
    // No callback counts as automatic.
    const int mode = m_mode ? m_mode() : int(Mode::Automatic);
    if (mode == int(Mode::Always))
        return true;
    if (mode == int(Mode::Never))
        return false;
    return !engineReadsKanji;
}

QString KanaReading::forEngine(const QString &text, bool engineReadsKanji)
{
    return isOn(engineReadsKanji) ? read(text) : text;
}

bool KanaReading::load()
{
    if (!m_tried) {
        m_tried = true;
        // m_tried makes a failed open final: it is not retried and the warning appears once.
        if (!m_tagger.open(m_dicdir))
            qCWarning(lcSpeech).noquote() << "kanji are not read as kana: MeCab could not open its dictionary:"
                                          << m_tagger.error();
    }
    return m_tagger.isOpen();
}

QString KanaReading::read(const QString &text)
{
    const QString narrow = narrowLettersAndDigits(text);
    if (!load())
        return nameSymbols(narrow);

    QElapsedTimer clock;
    clock.start();
    QString out;
    out.reserve(narrow.size() * 2);
    // Only the first textUnits units are considered; the rest is appended unread at the end.
    const qsizetype limit = std::min<qsizetype>(narrow.size(), m_limits.textUnits);
    qsizetype i = 0;
    qsizetype runStart = 0;
    bool inTime = true;
    // flush hands the pending run [runStart, upTo) to MeCab and checks the clock only after a run,
    // so one run may pass the time limit but no later run starts.
    const auto flush = [&](qsizetype upTo) {
        if (upTo > runStart) {
            appendChunk(narrow.mid(runStart, upTo - runStart), out);
            inTime = clock.elapsed() < m_limits.milliseconds;
        }
        runStart = upTo;
    };
    while (i < limit && inTime) {
        if (isBreak(narrow, i)) {
            flush(i);
            // The break character goes to the output as it is, and a new run starts after it.
            out += narrow[i];
            runStart = ++i;
            continue;
        }
        const qsizetype length = narrow[i].isHighSurrogate() ? 2 : 1; // a whole pair, never half
        // Splits before a run would pass chunkUnits: with 256, at runStart 0 and i 256 the first
        // 256 units are flushed before the 257th joins.
        if (i + length - runStart > m_limits.chunkUnits)
            flush(i);
        // Time spent: the loop stops with runStart at i, and the unread rest is appended below.
        if (!inTime)
            break;
        i += length;
        // A run also closes right after each sentence-ending mark.
        if (endsSentence(narrow[i - 1].unicode()))
            flush(i);
    }
    if (inTime)
        flush(i);
    out += QStringView(narrow).mid(runStart); // over the bounds: as it is
    // Symbols are named over everything, the unread rest included.
    return nameSymbols(out);
}

QList<KanaReading::Word> KanaReading::words(const QString &text)
{
    QList<Word> result;
    if (!load())
        return result;
    // Unlike read(), neither bounds nor break filtering apply: the whole narrowed text goes to one
    // parse.
    for (const MecabWord &word : m_tagger.parse(narrowLettersAndDigits(text)))
        result.append({ word, nameSymbols(wordReading(word)) });
    return result;
}

void KanaReading::appendChunk(const QString &chunk, QString &out)
{
    // An ASCII chunk is copied unparsed unless it holds the program's name, which wordReading()
    // replaces.
    if (isAscii(chunk) && !chunk.contains(QLatin1String("Talvoro"), Qt::CaseInsensitive)) { // nothing MeCab would change
        out += chunk;
        return;
    }
    for (const MecabWord &word : m_tagger.parse(chunk)) {
        // Each word's space field is appended ahead of its reading, in parse order.
        out += word.space;
        out += wordReading(word);
    }
}

QString KanaReading::wordReading(const MecabWord &word)
{
    // The program's own name in Japanese sounds: left in Latin letters the voice switches
    // language for it, which a listener hears as a foreign word and which delays the greeting.
    if (word.surface.compare(QLatin1String("Talvoro"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("タルボロ");
    // The voice reads ASCII words itself; a word MeCab does not know is kept as written.
    if (word.pronunciation.isEmpty() || isAscii(word.surface))
        return word.surface;
    return word.pronunciation;
}

QString KanaReading::narrowLettersAndDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Full-width forms lie 0xFEE0 above ASCII, so '５' becomes '5' and 'Ａ' becomes 'A'.
        if ((u >= u'０' && u <= u'９') || (u >= u'Ａ' && u <= u'Ｚ') || (u >= u'ａ' && u <= u'ｚ'))
            c = QChar(char16_t(u - 0xFEE0));
    }
    return out;
}

QString KanaReading::nameSymbols(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Checked against the last output character, which may end a replacement name: "Aあ" and
        // "あA" each get a blank between.
        if (!out.isEmpty() && (touchesLatin(out.back(), c) || touchesLatin(c, out.back())))
            out += QLatin1Char(' ');
        // Capital Ⅰ to Ⅹ and small ⅰ to ⅹ only: Ⅳ gives "4", ⅸ gives "9"; the forms between Ⅹ and
        // ⅰ are not mapped.
        if (u >= u'Ⅰ' && u <= u'ⅹ' && (u <= u'Ⅹ' || u >= u'ⅰ')) {
            out += QString::number(u <= u'Ⅹ' ? u - u'Ⅰ' + 1 : u - u'ⅰ' + 1);
        } else if (const char16_t *name = symbolName(u)) {
            out += QString::fromUtf16(name);
        } else if ((u == u'ゝ' || u == u'ヽ' || u == u'ゞ' || u == u'ヾ') && !out.isEmpty() && isKana(out.back())) {
            // The kana before is said again; the voiced marks add the sound mark the voice reads.
            const QChar repeated = out.back();
            // Reached only after kana: "こゝ" gives "ここ" and "こゞ" gives "ここ゛"; after anything else
            // the mark stays as written.
            out += repeated;
            if (u == u'ゞ' || u == u'ヾ')
                out += QChar(u'゛');
        } else {
            out += c;
        }
    }
    return out;
}
