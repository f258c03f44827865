#pragma once

#include <QByteArray>
#include <QString>

// Decodes a page in one of the Japanese encodings, found from the bytes themselves, to Unicode.
// The input ends at its first zero byte, as a zero-terminated converter input would: anything
// after an embedded NUL is dropped, and a page that starts with one decodes to the empty text.
class JapaneseDecoder
{
public:
    // Utf8 is chosen only for bytes that are clean UTF-8 and fit neither Japanese encoding as well,
    // as happens with a long ASCII head that hides UTF-8 text from the short UTF-8 test.
    enum class Encoding { ShiftJis, EucJp, Iso2022Jp, Utf8 };

    // One pass over the bytes before the first NUL: an ISO-2022-JP designation wins at once;
    // otherwise the encoding with the fewest invalid sequences, then the fewest unlikely ones
    // (half-width kana, user-defined area, JIS X 0212); ties go to Shift_JIS. The pass ends
    // early once one encoding is clean and every other one is plainly broken.
    static Encoding detect(const QByteArray &bytes);

    // The detected encoding decoded (Shift_JIS as code page 932); invalid bytes become U+FFFD.
    // detected, when given, is set to the encoding found (left as it was for empty input).
    static QString decode(const QByteArray &bytes, Encoding *detected = nullptr);
    // The bytes as they are (no cut at a NUL) in the given encoding.
    static QString decodeAs(const QByteArray &bytes, Encoding encoding);

    // Shortens buffer to the bytes before its first zero byte and returns their number. A zero
    // at index 0 leaves the buffer as it is and gives 0; without a zero the length is returned.
    static qsizetype cutAtNull(QByteArray &buffer);
};
