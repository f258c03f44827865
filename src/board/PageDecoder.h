#pragma once

#include <QByteArray>
#include <QString>

#include "board/JapaneseDecoder.h"

// Turns a fetched page into text: UTF-8 when its first 4096 bytes look like UTF-8, otherwise
// one of the Japanese encodings found from the bytes.
class PageDecoder
{
public:
    static constexpr int Utf8TestLength = 4096;

    // used, when given, is set to the encoding the page was read in (left as it was for empty input).
    static QString decodePage(const QByteArray &bytes, JapaneseDecoder::Encoding *used = nullptr);
};
