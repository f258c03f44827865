/*
 * Wraps one ICU UConverter that the constructor configures once: "?" substitutes for unmappable
 * characters, a to-Unicode callback writes U+FFFD for bad bytes, and fallback mappings are off.
 * fromUnicode and fromUnicodeInto convert in one flushed call into a buffer sized by maxBytes.
 * toUnicode resets the converter and doubles its output until ICU stops reporting overflow.
 */
#include "IcuConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace
{

// ICU's own substitute gives U+001A for some invalid single bytes; the program wants U+FFFD throughout.
void replaceInvalid(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
    UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR) // reset, close, clone: nothing to write
        return;
    static const UChar replacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    // Clearing the error makes ICU go on converting after the substitute, writing one U+FFFD per
    // bad sequence.
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

} // namespace

IcuConverter::IcuConverter(const char *charset)
{
    UErrorCode error = U_ZERO_ERROR;
    m_converter = ucnv_open(charset, &error);
    if (U_FAILURE(error)) {
        ucnv_close(m_converter);
        m_converter = nullptr;
        return;
    }
    // Following ICU's convention, the setters below do nothing once error holds a failure, so the
    // single check after all three covers them.
    ucnv_setSubstChars(m_converter, "?", 1, &error);
    ucnv_setToUCallBack(m_converter, replaceInvalid, nullptr, nullptr, nullptr, &error);
    // With fallback off, characters that have only a one-way mapping in the charset become "?" as
    // well.
    ucnv_setFallback(m_converter, false);
    if (U_FAILURE(error)) {
        ucnv_close(m_converter);
        m_converter = nullptr;
        return;
    }
    // The converter's most bytes for one character; maxBytes multiplies by it.
    m_maxCharSize = ucnv_getMaxCharSize(m_converter);
}

IcuConverter::~IcuConverter()
{
    ucnv_close(m_converter);
}

QByteArray IcuConverter::fromUnicode(QStringView text)
{
    // The buffer is allocated for the worst case, then cut back to the bytes actually written.
    QByteArray out(maxBytes(text.size()), Qt::Uninitialized);
    out.truncate(fromUnicodeInto(text, out.data(), out.size()));
    return out;
}

qsizetype IcuConverter::fromUnicodeInto(QStringView text, char *dst, qsizetype room)
{
    if (!m_converter || text.isEmpty())
        return 0;
    const UChar *source = reinterpret_cast<const UChar *>(text.utf16());
    char *target = dst;
    UErrorCode error = U_ZERO_ERROR;
    // With flush set the converter ends each call in its initial state.
    ucnv_fromUnicode(m_converter, &target, dst + room, &source, source + text.size(), nullptr, true, &error);
    if (U_FAILURE(error)) {
        // A failed call can leave the converter part-way through; the reset keeps the next call
        // clean, and this call yields no bytes.
        ucnv_resetFromUnicode(m_converter);
        return 0;
    }
    return target - dst;
}

QString IcuConverter::toUnicode(QByteArrayView bytes)
{
    QString out;
    if (!m_converter || bytes.isEmpty())
        return out;
    ucnv_resetToUnicode(m_converter);
    out.resize(bytes.size() + 16);
    const char *source = bytes.data();
    const char *sourceEnd = source + bytes.size();
    qsizetype written = 0;
    for (;;) {
        // Pointers are recomputed on each pass because resize may move the buffer. written keeps
        // the output position, and source has already advanced past the converted bytes.
        UChar *begin = reinterpret_cast<UChar *>(out.data());
        UChar *target = begin + written;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(m_converter, &target, begin + out.size(), &source, sourceEnd, nullptr, true, &error);
        written = target - begin;
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        if (U_FAILURE(error))
            return QString();
        break;
    }
    out.truncate(written);
    return out;
}
