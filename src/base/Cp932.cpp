#include "Cp932.h"

#include "IcuConverter.h"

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
    // Code page 932 keeps every ASCII code as itself, so ASCII runs are copied and only the
    // other runs go through the converter (most of the program's files are ASCII).
    IcuConverter &icu = converter();
    QByteArray out(icu.maxBytes(text.size()), Qt::Uninitialized);
    char *dst = out.data();
    char *const end = dst + out.size();
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && chars[i] < 0x80)
            *dst++ = char(chars[i++]);
        qsizetype j = i;
        while (j < n && chars[j] >= 0x80)
            ++j;
        if (j > i)
            dst += icu.fromUnicodeInto(QStringView(chars + i, j - i), dst, end - dst);
        i = j;
    }
    out.truncate(dst - out.data());
    return out;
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
