#include "Cp932.h"

#include "IcuConverter.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
// Unused bytes of an entry are 0, and no byte of a character is 0 (trail bytes are 0x40 or more).
struct CharBytes {
    char bytes[2];
};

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
        m_codes.assign(0x10000 - 0x80, CharBytes { { 0, 0 } });
        qsizetype pos = 0;
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (isSurrogate(char16_t(c)))
                continue;
            // Default-ignorable characters (soft hyphen, variation selectors, ...) give no bytes.
            const qsizetype end = bytes.indexOf('\n', pos);
            const qsizetype length = end - pos;
            if (end < 0 || length > 2 || (length >= 1 && bytes.at(pos) == 0)
                || (length == 2 && bytes.at(pos + 1) == 0)) {
                m_codes.clear(); // not what the table assumes: the converter does all the work
                return;
            }
            for (qsizetype k = 0; k < length; ++k)
                m_codes[c - 0x80].bytes[k] = bytes.at(pos + k);
            pos = end + 1;
        }
    }

    // The bytes of character c at [c - 0x80], for c from 0x80 on, not a surrogate; null when the
    // converter did not give what the table assumes.
    const CharBytes *codes() const { return m_codes.empty() ? nullptr : m_codes.data(); }

private:
    std::vector<CharBytes> m_codes;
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
    char *const begin = out.data() + start;
    out.truncate(start + (write(begin, text) - begin));
}

qsizetype Cp932::maxBytes(qsizetype units)
{
    return converter().maxBytes(units);
}

char *Cp932::write(char *dst, QStringView text)
{
    // Code page 932 keeps every ASCII code as itself, so ASCII runs are copied; other BMP
    // characters come from the table, and only surrogates (never encodable) go through the converter.
    const CharBytes *const codes = encodeTable().codes(); // null: the converter does all the work
    char *const end = dst + maxBytes(text.size());
    const char16_t *const chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (codes) {
            for (; i < n; ++i) {
                const char16_t c = chars[i];
                if (c < 0x80) {
                    *dst++ = char(c);
                    continue;
                }
                if (isSurrogate(c))
                    break;
                // Both bytes are stored, the room allowing two per character; only the used ones count.
                const CharBytes code = codes[c - 0x80];
                std::memcpy(dst, code.bytes, 2);
                dst += (code.bytes[0] != 0) + (code.bytes[1] != 0);
            }
        } else {
            for (; i < n && chars[i] < 0x80; ++i)
                *dst++ = char(chars[i]);
        }
        qsizetype j = i;
        while (j < n && chars[j] >= 0x80 && (!codes || isSurrogate(chars[j])))
            ++j;
        if (j > i)
            dst += converter().fromUnicodeInto(QStringView(chars + i, j - i), dst, end - dst);
        i = j;
    }
    return dst;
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
