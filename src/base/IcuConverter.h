#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

struct UConverter;

// Owns one ICU converter. Characters the charset lacks encode to "?" (one per character);
// byte sequences that are invalid decode to U+FFFD. Not for use by two threads at once.
class IcuConverter
{
public:
    explicit IcuConverter(const char *charset);
    ~IcuConverter();
    IcuConverter(const IcuConverter &) = delete;
    IcuConverter &operator=(const IcuConverter &) = delete;

    bool isValid() const { return m_converter != nullptr; }
    // Empty results when the converter could not be opened.
    QByteArray fromUnicode(QStringView text);
    // Converts text into dst, which has room for maxBytes(text) bytes; returns the bytes written.
    qsizetype fromUnicodeInto(QStringView text, char *dst, qsizetype room);
    // Room enough for any text of that many UTF-16 units.
    qsizetype maxBytes(qsizetype units) const { return units * m_maxCharSize + 16; }
    QString toUnicode(QByteArrayView bytes);

private:
    UConverter *m_converter = nullptr;
    int m_maxCharSize = 1; // the converter's most bytes for one character
};
