/*
 * Guesses whether the start of a byte buffer is UTF-8 by checking each multi-byte sequence and
 * counting them. It decodes a buffer with Qt's UTF-8 decoder.
 */
#include "board/Utf8Text.h"

namespace
{

// Bytes that follow a lead byte, by its top bits (the original 6-byte UTF-8 forms included).
int followingBytes(unsigned char lead)
{
    // Leads 0xC0 to 0xDF fall through to 1; the bytes 0x80 to 0xBF never reach here because they
    // are caught as stray continuations first.
    if (lead >= 0xFC)
        return 5;
    if (lead >= 0xF8)
        return 4;
    if (lead >= 0xF0)
        return 3;
    if (lead >= 0xE0)
        return 2;
    return 1;
}

bool isContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

} // namespace

bool Utf8Text::isUtf8(const QByteArray &bytes, int limit)
{
    if (limit <= 0 || bytes.isEmpty())
        return false;
    const qsizetype end = qMin<qsizetype>(limit, bytes.size());
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());

    int sequences = 0;
    qsizetype i = 0;
    while (i < end) {
        const unsigned char byte = data[i];
        if (byte <= 0x7F || byte >= 0xFE) {
            ++i;
            continue;
        }
        if (isContinuation(byte))
            return false;
        const int following = followingBytes(byte);
        // With an end of 10, a three-byte lead at index 8 needs index 10: 8 + 2 >= 10 stops the
        // scan, while a lead at index 7 is still checked.
        if (i + following >= end)
            break; // cut by the limit: neither judged nor counted
        for (int k = 1; k <= following; ++k) {
            if (!isContinuation(data[i + k]))
                return false;
        }
        ++sequences;
        i += following + 1;
    }
    // A single multi-byte sequence is not enough proof.
    return sequences >= 2;
}

QString Utf8Text::decodeUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}
