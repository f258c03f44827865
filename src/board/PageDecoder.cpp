/*
 * Decodes fetched bytes as UTF-8 when Utf8Text judges the first Utf8TestLength bytes to be UTF-8,
 * else through JapaneseDecoder.
 */
#include "board/PageDecoder.h"

#include "board/JapaneseDecoder.h"
#include "board/Utf8Text.h"

QString PageDecoder::decodePage(const QByteArray &bytes, JapaneseDecoder::Encoding *used)
{
    if (Utf8Text::isUtf8(bytes, Utf8TestLength)) {
        if (used)
            *used = JapaneseDecoder::Encoding::Utf8;
        return Utf8Text::decodeUtf8(bytes);
    }
    return JapaneseDecoder::decode(bytes, used);
}
