#include "Cp932.h"

#include "IcuConverter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

IcuConverter &converter()
{
    thread_local IcuConverter cp932("windows-31j");
    return cp932;
}

// ICU's windows-31j keeps IBM's control layout: bytes 0x1A, 0x1C and 0x7F read as U+001C,
// U+007F and U+001A. Code page 932 keeps every control byte as itself, so they are put back.
QChar fromIcu(QChar c)
{
    switch (c.unicode()) {
    case 0x1C: return QChar(0x1A);
    case 0x7F: return QChar(0x1C);
    case 0x1A: return QChar(0x7F);
    default: return c;
    }
}

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The bytes of every BMP character, taken from the converter once: the converter is stateless
// for these, so a table gives its exact output per character. ASCII codes stay themselves.
// An entry holds the bytes in its low sixteen bits, in memory order, and their count (0 to 2) in
// bits 16-23, so that both bytes can be stored at once and the count added to the position.
// Surrogates (never encodable) are left to the converter; their entries are unused.
class EncodeTable
{
public:
    EncodeTable()
    {
        // Each character followed by LF, converted in one call: LF is never part of a
        // character's bytes (trail bytes are 0x40 or more), so it marks where each one ends.
        QString all;
        all.reserve(2 * 0x10000);
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (isSurrogate(char16_t(c)))
                continue;
            all += QChar(char16_t(c));
            all += QLatin1Char('\n');
        }
        IcuConverter icu("windows-31j");
        const QByteArray bytes = icu.fromUnicode(all);
        m_entries.assign(0x10000, 0);
        for (int c = 0; c < 0x80; ++c) {
            const char byte = char(c);
            m_entries[c] = entry(&byte, 1);
        }
        qsizetype pos = 0;
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (isSurrogate(char16_t(c)))
                continue;
            // Default-ignorable characters (soft hyphen, variation selectors, ...) give no bytes.
            const qsizetype end = bytes.indexOf('\n', pos);
            const qsizetype length = end - pos;
            if (end < 0 || length > 2 || (length == 1 && bytes.at(pos) == 0)) {
                m_entries.clear(); // not what the table assumes: the converter does all the work
                return;
            }
            m_entries[c] = entry(bytes.constData() + pos, length);
            pos = end + 1;
        }
    }

    bool isValid() const { return !m_entries.empty(); }
    // Indexed by the UTF-16 unit.
    const uint32_t *entries() const { return m_entries.data(); }

private:
    // The bytes in memory order, so that the low sixteen bits can be stored as they are.
    static uint32_t entry(const char *bytes, qsizetype length)
    {
        char pair[2] = {};
        std::copy(bytes, bytes + length, pair);
        uint16_t two = 0;
        std::memcpy(&two, pair, 2);
        return uint32_t(length) << 16 | two;
    }

    std::vector<uint32_t> m_entries;
};

const EncodeTable &encodeTable()
{
    static const EncodeTable table;
    return table;
}

bool hasSwappedControl(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x1A || u == 0x1C || u == 0x7F)
            return true;
    }
    return false;
}

// What eight units hold, as far as encoding goes.
enum class Block { Ascii, Bmp, Surrogates };

Block blockAt(const char16_t *chars)
{
#ifdef __SSE2__
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars));
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))), zero)) == 0xFFFF)
        return Block::Ascii;
    const __m128i top = _mm_and_si128(units, _mm_set1_epi16(short(0xF800)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(top, _mm_set1_epi16(short(0xD800)))) ? Block::Surrogates : Block::Bmp;
#else
    bool ascii = true;
    for (int k = 0; k < 8; ++k) {
        if (isSurrogate(chars[k]))
            return Block::Surrogates;
        ascii = ascii && chars[k] < 0x80;
    }
    return ascii ? Block::Ascii : Block::Bmp;
#endif
}

// Stores eight ASCII units as bytes.
void storeEightAscii(const char16_t *chars, char *dst)
{
#ifdef __SSE2__
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(units, units));
#else
    for (int k = 0; k < 8; ++k)
        dst[k] = char(chars[k]);
#endif
}

// Stores the table bytes of one unit that is not a surrogate; returns how many.
uint32_t storeEntry(const uint32_t *entries, char16_t c, char *dst)
{
    const uint32_t entry = entries[c];
    const uint16_t two = uint16_t(entry);
    std::memcpy(dst, &two, 2);
    return entry >> 16;
}

// Encodes chars[0, n) into dst, which has room for the converter's most bytes for n units and
// two more; returns the bytes written.
qsizetype encodeChars(const char16_t *chars, qsizetype n, char *dst, qsizetype room, IcuConverter &icu,
    const EncodeTable &table)
{
    char *const begin = dst;
    char *const end = begin + room;
    qsizetype i = 0;
    if (!table.isValid()) {
        // ASCII copied, everything else through the converter.
        while (i < n) {
            for (; i < n && chars[i] < 0x80; ++i)
                *dst++ = char(chars[i]);
            qsizetype j = i;
            while (j < n && chars[j] >= 0x80)
                ++j;
            if (j > i)
                dst += icu.fromUnicodeInto(QStringView(chars + i, j - i), dst, end - dst);
            i = j;
        }
        return dst - begin;
    }
    const uint32_t *const entries = table.entries(); // held here: the byte stores may alias the table
    while (i < n) {
        const Block block = i + 8 <= n ? blockAt(chars + i) : Block::Surrogates;
        if (block == Block::Ascii) {
            storeEightAscii(chars + i, dst);
            i += 8;
            dst += 8;
            continue;
        }
        if (block == Block::Bmp) {
            for (int k = 0; k < 8; ++k)
                dst += storeEntry(entries, chars[i + k], dst);
            i += 8;
            continue;
        }
        // Up to eight units one by one; a run of surrogates goes to the converter.
        const qsizetype stop = std::min(n, i + 8);
        for (; i < stop && !isSurrogate(chars[i]); ++i)
            dst += storeEntry(entries, chars[i], dst);
        if (i == stop)
            continue;
        qsizetype j = i;
        while (j < n && isSurrogate(chars[j]))
            ++j;
        dst += icu.fromUnicodeInto(QStringView(chars + i, j - i), dst, end - dst);
        i = j;
    }
    return dst - begin;
}

bool isAscii(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Blocks of 64 bytes OR-ed together, so a text that is not ASCII is found early.
    for (; i + 64 <= n; i += 64) {
        uchar bits = 0;
        for (qsizetype j = 0; j < 64; ++j)
            bits |= uchar(p[i + j]);
        if (bits >= 0x80)
            return false;
    }
    uchar bits = 0;
    for (; i < n; ++i)
        bits |= uchar(p[i]);
    return bits < 0x80;
}

} // namespace

QByteArray Cp932::encode(const QString &text)
{
    QByteArray out;
    append(out, text);
    return out;
}

void Cp932::append(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    const qsizetype room = maxBytes(text.size());
    if (out.capacity() < start + room)
        out.reserve(std::max(start + room, 2 * out.capacity()));
    out.resize(start + room);
    out.truncate(start + encodeInto(text, out.data() + start));
}

qsizetype Cp932::maxBytes(qsizetype units)
{
    // Two bytes of slack: a table entry is stored as two bytes even when it has fewer.
    return converter().maxBytes(units) + 2;
}

qsizetype Cp932::encodeInto(QStringView text, char *dst)
{
    // Code page 932 keeps every ASCII code as itself, so ASCII runs are copied; other BMP
    // characters come from the table, and only surrogates (never encodable) go through the converter.
    IcuConverter &icu = converter();
    return encodeChars(text.utf16(), text.size(), dst, icu.maxBytes(text.size()) + 2, icu, encodeTable());
}

QString Cp932::decode(const QByteArray &bytes)
{
    // Code page 932 reads every ASCII byte as itself; only other bytes need the converter.
    if (isAscii(bytes))
        return bytes.isEmpty() ? QString() : QString::fromLatin1(bytes);
    QString text = converter().toUnicode(bytes);
    if (hasSwappedControl(text)) {
        for (QChar &c : text)
            c = fromIcu(c);
    }
    return text;
}

qsizetype Cp932::byteLength(const QString &text)
{
    return encode(text).size();
}
