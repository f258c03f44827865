#pragma once

#include <QByteArray>
#include <QString>

// Turns a fetched page into text: UTF-8 when its first 4096 bytes look like UTF-8, otherwise
// one of the Japanese encodings found from the bytes.
class PageDecoder
{
public:
    static constexpr int Utf8TestLength = 4096;

    static QString decodePage(const QByteArray &bytes);
};
