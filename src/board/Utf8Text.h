#pragma once

#include <QByteArray>
#include <QString>

// The UTF-8 test and decoder for fetched pages.
class Utf8Text
{
public:
    // Whether the first bytes, up to limit, look like UTF-8: no stray continuation byte, every
    // sequence complete and well formed, and at least two multi-byte sequences. A sequence that
    // would end at or past the limit stops the scan unjudged; 0xFE and 0xFF are passed over.
    static bool isUtf8(const QByteArray &bytes, int limit);

    // The whole buffer as UTF-8; each invalid byte becomes U+FFFD and a leading byte-order mark
    // is dropped. Empty for an empty buffer.
    static QString decodeUtf8(const QByteArray &bytes);
};
