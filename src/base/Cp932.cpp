#include "Cp932.h"

#include "IcuConverter.h"

#include <algorithm>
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
// A code of 0 is no byte, up to 0xFF one byte; above, a lead byte (0x81 or more) and a trail byte.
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
        m_codes.assign(0x10000 - 0x80, 0);
        qsizetype pos = 0;
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (isSurrogate(char16_t(c)))
                continue;
            // Default-ignorable characters (soft hyphen, variation selectors, ...) give no bytes.
            const qsizetype end = bytes.indexOf('\n', pos);
            const qsizetype length = end - pos;
            if (end < 0 || length > 2 || (length == 1 && bytes.at(pos) == 0)) {
                m_codes.clear(); // not what the table assumes: the converter does all the work
                return;
            }
            if (length > 0) {
                const auto first = uchar(bytes.at(pos));
                m_codes[c - 0x80] = length == 1 ? first : char16_t(first << 8 | uchar(bytes.at(pos + 1)));
            }
            pos = end + 1;
        }
    }

    bool isValid() const { return !m_codes.empty(); }
    // c is 0x80 or more and not a surrogate.
    char16_t code(char16_t c) const { return m_codes[c - 0x80]; }

private:
    std::vector<char16_t> m_codes;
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
    const qsizetype room = icu.maxBytes(text.size());
    if (out.capacity() < start + room)
        out.reserve(std::max(start + room, 2 * out.capacity()));
    out.resize(start + room);
    char *const begin = out.data() + start;
    char *dst = begin;
    char *const end = begin + room;
    const char16_t *chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && chars[i] < 0x80)
            *dst++ = char(chars[i++]);
        if (table.isValid()) {
            for (; i < n && chars[i] >= 0x80 && !isSurrogate(chars[i]); ++i) {
                const char16_t code = table.code(chars[i]);
                if (code > 0xFF)
                    *dst++ = char(code >> 8);
                if (code != 0)
                    *dst++ = char(code & 0xFF);
            }
        }
        qsizetype j = i;
        while (j < n && chars[j] >= 0x80 && (!table.isValid() || isSurrogate(chars[j])))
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
