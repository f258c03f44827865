#pragma once

// Text for the differential fuzz programs, from the fuzzer's bytes. The first byte chooses how
// the rest is read: as indexes into an alphabet of the pieces a pattern cares about (so the
// fuzzer reaches near-misses quickly), as raw UTF-16 units, or as UTF-8.

#include <QString>

#include <cstddef>
#include <cstdint>

template <size_t N>
QString fuzzText(const uint8_t *data, size_t size, const char16_t *const (&alphabet)[N])
{
    if (size == 0)
        return QString();
    QString text;
    switch (data[0] % 3) {
    case 0:
        for (size_t i = 1; i < size; ++i)
            text += QString::fromUtf16(alphabet[data[i] % N]);
        break;
    case 1:
        for (size_t i = 1; i + 1 < size; i += 2)
            text += QChar(char16_t(data[i] | data[i + 1] << 8));
        break;
    default:
        text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        break;
    }
    return text;
}
