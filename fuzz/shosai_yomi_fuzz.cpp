// The reading dictionaries from any bytes, and the readings of any text over them: loading ends
// with at most 8,000 entries, smooth reading with every switch off gives the text back, and the
// character-by-character reading puts a "|" after each character.
#include "post/ShosaiYomi.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

void fail(const char *what)
{
    std::fprintf(stderr, "shosai yomi: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input: three dictionary files and a text, separated by 0x00 bytes.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    static ShosaiYomi yomi;
    yomi.loadBytes(parts.value(0), parts.value(1), parts.value(2), parts.size() > 0, parts.size() > 1,
                   parts.size() > 2);
    if (yomi.entryCount() > ShosaiYomi::MaxEntries)
        fail("more entries than the table holds");
    const QString text = QString::fromUtf8(parts.value(3));
    if (yomi.namerakaYomi(text, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")) != text)
        fail("smooth reading with every switch off changed the text");
    yomi.namerakaYomi(text, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    const QString detailed = yomi.shosaiYomi(text, false, false, true);
    if (detailed.count(QLatin1Char('|')) < text.toUcs4().size())
        fail("a character without its separator");
    yomi.shosaiYomi(text, true, true, false);
    for (const char32_t c : text.toUcs4())
        yomi.asciiYomi(c, true, false);
    return 0;
}
