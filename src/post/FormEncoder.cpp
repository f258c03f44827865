/*
 * Percent-encodes form values for the services. Text is first converted to CP932, or to EUC-JP
 * through a per-thread ICU converter. Every byte other than an ASCII letter or digit then becomes
 * %XX. body joins name=value pairs with '&', and unrepresentable finds the characters the
 * conversion turned into '?'.
 */
#include "post/FormEncoder.h"

#include "base/Cp932.h"
#include "base/IcuConverter.h"

namespace
{

QByteArray toBytes(QStringView text, FormEncoder::Charset charset)
{
    if (charset == FormEncoder::Charset::Cp932) {
        QByteArray out;
        Cp932::append(out, text);
        return out;
    }
    // thread_local gives each thread its own converter, so no converter state is shared between
    // threads.
    thread_local IcuConverter euc("EUC-JP");
    return euc.fromUnicode(text);
}

bool isPlain(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void appendEncoded(QByteArray &out, const QByteArray &bytes)
{
    static const char Hex[] = "0123456789ABCDEF";
    // Three bytes per input byte covers the worst case, where every byte is escaped.
    out.reserve(out.size() + bytes.size() * 3);
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if (isPlain(c)) {
            out += char(c);
        } else {
            out += '%';
            // The high nibble comes first; e.g. 0x20 gives %20 and 0x82 gives %82.
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
}

} // namespace

QByteArray FormEncoder::encode(const QString &text, Charset charset)
{
    QByteArray out;
    appendEncoded(out, toBytes(text, charset));
    return out;
}

QByteArray FormEncoder::body(const QList<FormField> &fields, Charset charset)
{
    QByteArray out;
    for (const FormField &field : fields) {
        if (!out.isEmpty())
            out += '&';
        // Names are appended unescaped, as Latin-1.
        out += field.name.toLatin1();
        out += '=';
        appendEncoded(out, toBytes(field.value, charset));
    }
    return out;
}

QString FormEncoder::unrepresentable(const QString &text, Charset charset)
{
    // A character the code page lacks becomes one "?": when the counts agree, none was lost.
    const QByteArray whole = toBytes(text, charset);
    // e.g. "a?b" with nothing lost has one '?' on each side, so an empty string is returned
    // without a per-character pass.
    if (whole.count('?') == text.count(QLatin1Char('?')))
        return QString();
    QString lost;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested as one character, so a character outside the BMP is reported
        // whole; a lone surrogate is tested alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, n);
        // A literal '?' is skipped, since it encodes to '?' whether or not anything is lost.
        if (one != u"?" && toBytes(one, charset) == "?" && !lost.contains(one))
            lost += one;
        i += n;
    }
    return lost;
}
