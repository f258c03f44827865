#include "Cp932.h"

#include "IcuConverter.h"

#include <algorithm>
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

// The bytes of every BMP character from U+0080 on (surrogates excluded), taken from the converter
// once: the converter is stateless for these, so a table gives its exact output per character.
// An entry holds the first byte in bits 0-7, the second in bits 8-15 and the count (0 to 2) in
// bits 16-23, so that both bytes can be stored at once and the count added to the position.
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
        m_entries.assign(0x10000 - 0x80, 0);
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
            uint32_t entry = uint32_t(length) << 16;
            for (qsizetype k = 0; k < length; ++k)
                entry |= uint32_t(uchar(bytes.at(pos + k))) << (8 * k);
            m_entries[c - 0x80] = entry;
            pos = end + 1;
        }
    }

    bool isValid() const { return !m_entries.empty(); }
    // c is 0x80 or more and not a surrogate.
    uint32_t entry(char16_t c) const { return m_entries[c - 0x80]; }

private:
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

// Copies the ASCII units at the start of chars[0, n) to dst, eight at a time; returns how many.
qsizetype copyAscii(const char16_t *chars, qsizetype n, char *dst)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(dst + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < n && chars[i] < 0x80; ++i)
        dst[i] = char(chars[i]);
    return i;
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
    // Code page 932 keeps every ASCII code as itself, so ASCII runs are copied; other BMP
    // characters come from the table, and only surrogates (never encodable) go through the converter.
    IcuConverter &icu = converter();
    const EncodeTable &table = encodeTable();
    const qsizetype start = out.size();
    // Two bytes of slack: a table entry is stored as two bytes even when it has fewer.
    const qsizetype room = icu.maxBytes(text.size()) + 2;
    if (out.capacity() < start + room)
        out.reserve(std::max(start + room, 2 * out.capacity()));
    out.resize(start + room);
    char *const begin = out.data() + start;
    char *dst = begin;
    char *const end = begin + room;
    const char16_t *chars = text.utf16();
    const qsizetype n = text.size();
    const bool useTable = table.isValid();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype ascii = copyAscii(chars + i, n - i, dst);
        i += ascii;
        dst += ascii;
        if (useTable) {
            for (; i < n && chars[i] >= 0x80 && !isSurrogate(chars[i]); ++i) {
                const uint32_t entry = table.entry(chars[i]);
                dst[0] = char(entry & 0xFF);
                dst[1] = char(entry >> 8 & 0xFF);
                dst += entry >> 16;
            }
        }
        qsizetype j = i;
        while (j < n && chars[j] >= 0x80 && (!useTable || isSurrogate(chars[j])))
            ++j;
        if (j > i)
            dst += icu.fromUnicodeInto(QStringView(chars + i, j - i), dst, end - dst);
        i = j;
    }
    out.truncate(start + (dst - begin));
}

QString Cp932::decode(const QByteArray &bytes)
{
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
