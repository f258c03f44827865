// Page decoding on arbitrary bytes: the UTF-8 test at several limits, the UTF-8 decoder, the
// Japanese decoder and the page decoder that chooses between them.
#include "board/JapaneseDecoder.h"
#include "board/PageDecoder.h"
#include "board/Utf8Text.h"

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int whole = int(size);

    // The test never looks past its limit: the same answer for the bytes cut at the limit.
    for (int limit : { 0, 1, 2, 3, 5, 7, 64, PageDecoder::Utf8TestLength, whole, whole + 1 }) {
        const bool answer = Utf8Text::isUtf8(bytes, limit);
        if (limit >= 0 && limit < whole)
            check(Utf8Text::isUtf8(bytes.left(limit), limit) == answer);
    }

    // Clean UTF-8 without a byte-order mark decodes and encodes back to the same bytes.
    const QString utf8 = Utf8Text::decodeUtf8(bytes);
    if (!utf8.contains(QChar(0xFFFD)) && !bytes.startsWith("\xEF\xBB\xBF"))
        check(utf8.toUtf8() == bytes);

    // The Japanese decoder stops at the first NUL and gives at most one character per byte
    // (two UTF-16 units for a four-byte UTF-8 character), never a converter's U+001A substitute.
    QByteArray head = bytes;
    JapaneseDecoder::cutAtNull(head);
    const QString japanese = JapaneseDecoder::decode(bytes);
    check(japanese == (head.startsWith('\0') ? QString() : JapaneseDecoder::decode(head)));
    check(japanese.size() <= head.size());
    if (!head.contains('\x1A'))
        check(!japanese.contains(QChar(0x1A)));

    const QString page = PageDecoder::decodePage(bytes);
    check(page == (Utf8Text::isUtf8(bytes, PageDecoder::Utf8TestLength) ? utf8 : japanese));
    return 0;
}
