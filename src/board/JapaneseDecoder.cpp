#include "board/JapaneseDecoder.h"

#include "base/IcuConverter.h"
#include "board/Utf8Text.h"

#include <QByteArrayView>

#include <cstring>

namespace
{

// Each checker follows one encoding's byte grammar, counting sequences that break it
// (errors) and valid ones that real text of that encoding seldom holds (unlikely).
struct Tally {
    qsizetype errors = 0;
    qsizetype unlikely = 0;
};

// Code page 932: single bytes, half-width kana A1-DF, lead 81-9F/E0-FC + trail 40-7E/80-FC.
class ShiftJisChecker
{
public:
    void step(unsigned char byte)
    {
        if (m_inChar) {
            m_inChar = false;
            if ((byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC))
                return;
            ++tally.errors; // not a trail byte: read it again as the start of a character
        }
        if (byte < 0x80)
            return;
        if (byte >= 0xA1 && byte <= 0xDF) {
            ++tally.unlikely;
        } else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
            if (byte >= 0xF0 && byte <= 0xF9)
                ++tally.unlikely; // user-defined area
            m_inChar = true;
        } else {
            ++tally.errors; // 80, A0, FD-FF
        }
    }
    void finish()
    {
        if (m_inChar)
            ++tally.errors;
    }
    bool idle() const { return !m_inChar; }

    Tally tally;

private:
    bool m_inChar = false;
};

// EUC-JP: A1-FE pairs, SS2 (8E) + half-width kana, SS3 (8F) + a JIS X 0212 pair.
class EucJpChecker
{
public:
    void step(unsigned char byte)
    {
        const bool graphic = byte >= 0xA1 && byte <= 0xFE;
        switch (m_state) {
        case State::Start:
            break;
        case State::Second:
        case State::Kana:
        case State::SupplementSecond: {
            const bool ok = m_state == State::Kana ? byte >= 0xA1 && byte <= 0xDF : graphic;
            if (ok && m_state != State::Second)
                ++tally.unlikely;
            m_state = State::Start;
            if (ok)
                return;
            ++tally.errors;
            break;
        }
        case State::SupplementFirst:
            if (graphic) {
                m_state = State::SupplementSecond;
                return;
            }
            m_state = State::Start;
            ++tally.errors;
            break;
        }
        if (byte < 0x80)
            return;
        if (graphic)
            m_state = State::Second;
        else if (byte == 0x8E)
            m_state = State::Kana;
        else if (byte == 0x8F)
            m_state = State::SupplementFirst;
        else
            ++tally.errors;
    }
    void finish()
    {
        if (m_state != State::Start)
            ++tally.errors;
    }
    bool idle() const { return m_state == State::Start; }

    Tally tally;

private:
    enum class State { Start, Second, Kana, SupplementFirst, SupplementSecond };
    State m_state = State::Start;
};

// UTF-8 up to four bytes per character; also counts the multi-byte characters seen.
class Utf8Checker
{
public:
    void step(unsigned char byte)
    {
        if (m_pending > 0) {
            if (byte >= 0x80 && byte <= 0xBF) {
                if (--m_pending == 0)
                    ++sequences;
                return;
            }
            m_pending = 0;
            ++tally.errors;
        }
        if (byte < 0x80)
            return;
        if (byte >= 0xC2 && byte <= 0xDF)
            m_pending = 1;
        else if (byte >= 0xE0 && byte <= 0xEF)
            m_pending = 2;
        else if (byte >= 0xF0 && byte <= 0xF4)
            m_pending = 3;
        else
            ++tally.errors;
    }
    void finish()
    {
        if (m_pending > 0)
            ++tally.errors;
    }
    bool idle() const { return m_pending == 0; }

    Tally tally;
    qsizetype sequences = 0;

private:
    int m_pending = 0;
};

// ESC $ B, ESC $ @, ESC $ ( D, ESC ( J, ESC ( I: the designations of ISO-2022-JP text.
bool isJisDesignation(QByteArrayView rest)
{
    static const char *const designations[] = { "$B", "$@", "$(D", "(J", "(I" };
    for (const char *designation : designations) {
        if (rest.startsWith(QByteArrayView(designation)))
            return true;
    }
    return false;
}

QByteArrayView beforeNull(const QByteArray &bytes)
{
    const void *zero = std::memchr(bytes.constData(), 0, size_t(bytes.size()));
    return QByteArrayView(
        bytes.constData(), zero ? static_cast<const char *>(zero) - bytes.constData() : bytes.size());
}

bool less(const Tally &a, const Tally &b)
{
    return a.errors != b.errors ? a.errors < b.errors : a.unlikely < b.unlikely;
}

// Scanning stops early, as a guessing converter does once its other candidates are ruled out,
// when one encoding has no error at all and every other one has this many.
constexpr qsizetype RuledOut = 64;
constexpr qsizetype BlockSize = 4096;

bool leads(const Tally &leader, const Tally &a, const Tally &b)
{
    return leader.errors == 0 && a.errors >= RuledOut && b.errors >= RuledOut;
}

JapaneseDecoder::Encoding detectIn(QByteArrayView bytes)
{
    using Encoding = JapaneseDecoder::Encoding;
    ShiftJisChecker sjis;
    EucJpChecker euc;
    Utf8Checker utf8;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype block = 0; block < size; block += BlockSize) {
        const qsizetype blockEnd = qMin(size, block + BlockSize);
        for (qsizetype i = block; i < blockEnd; ++i) {
            const unsigned char byte = data[i];
            if (byte < 0x80 && byte != 0x1B && sjis.idle() && euc.idle() && utf8.idle())
                continue; // ASCII between characters changes nothing
            if (byte == 0x1B && isJisDesignation(bytes.sliced(i + 1)))
                return Encoding::Iso2022Jp;
            sjis.step(byte);
            euc.step(byte);
            utf8.step(byte);
        }
        if (leads(sjis.tally, euc.tally, utf8.tally))
            return Encoding::ShiftJis;
        if (leads(euc.tally, sjis.tally, utf8.tally))
            return Encoding::EucJp;
        if (utf8.sequences > 0 && leads(utf8.tally, sjis.tally, euc.tally))
            return Encoding::Utf8;
    }
    sjis.finish();
    euc.finish();
    utf8.finish();

    Encoding best = Encoding::ShiftJis;
    Tally bestTally = sjis.tally;
    if (less(euc.tally, bestTally)) {
        best = Encoding::EucJp;
        bestTally = euc.tally;
    }
    if (utf8.sequences > 0 && less(utf8.tally, bestTally))
        best = Encoding::Utf8;
    return best;
}

IcuConverter &shiftJis()
{
    thread_local IcuConverter converter("windows-31j");
    return converter;
}

// ICU's code page 932 table keeps IBM's control layout (byte 1A reads U+001C, 1C reads U+007F,
// 7F reads U+001A); Windows reads every control byte as itself. None of the three bytes can be
// part of a two-byte character, so the three code points can be put back one for one.
QString decodeShiftJis(const QByteArray &bytes)
{
    QString text = shiftJis().toUnicode(bytes);
    const bool swapped = bytes.contains('\x1A') || bytes.contains('\x1C') || bytes.contains('\x7F');
    if (!swapped)
        return text;
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0x1C:
            c = QChar(0x1A);
            break;
        case 0x7F:
            c = QChar(0x1C);
            break;
        case 0x1A:
            c = QChar(0x7F);
            break;
        default:
            break;
        }
    }
    return text;
}

IcuConverter &eucJp()
{
    // ICU's EUC-JP table agrees with code page 932 (～ is U+FF5E, row 13 holds ① and ㈱) and
    // reads SS2 half-width kana and SS3 JIS X 0212.
    thread_local IcuConverter converter("EUC-JP");
    return converter;
}

IcuConverter &iso2022Jp()
{
    // The -1 variant also reads ESC $ ( D (JIS X 0212); ESC ( I kana are read by all variants.
    thread_local IcuConverter converter("ISO-2022-JP-1");
    return converter;
}

} // namespace

JapaneseDecoder::Encoding JapaneseDecoder::detect(const QByteArray &bytes)
{
    return detectIn(beforeNull(bytes));
}

QString JapaneseDecoder::decode(const QByteArray &bytes, Encoding *detected)
{
    QByteArray input = bytes; // shared; copied only when cut
    if (cutAtNull(input) == 0)
        return QString();
    const Encoding encoding = detectIn(input);
    if (detected)
        *detected = encoding;
    return decodeAs(input, encoding);
}

QString JapaneseDecoder::decodeAs(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::ShiftJis:
        return decodeShiftJis(bytes);
    case Encoding::EucJp:
        return eucJp().toUnicode(bytes);
    case Encoding::Iso2022Jp:
        return iso2022Jp().toUnicode(bytes);
    case Encoding::Utf8:
        return Utf8Text::decodeUtf8(bytes);
    }
    return QString();
}

qsizetype JapaneseDecoder::cutAtNull(QByteArray &buffer)
{
    const qsizetype zero = buffer.indexOf('\0');
    if (zero < 0)
        return buffer.size();
    if (zero > 0)
        buffer.truncate(zero);
    return zero;
}
