// Numbered seven-field thread lines on arbitrary bytes: the parser agrees with a plain reading of
// the lines (split at "<>", numbers rising), and a record is a deleted message or its line's fields.
#include "board/JapaneseDecoder.h"
#include "board/SevenFieldParser.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

namespace
{

// The reference: every whole line, CR dropped, is seven fields with a plain decimal number that
// rises from `from` on.
bool plainReading(const QString &text, int from, int &last, QList<QStringList> &lines)
{
    QStringList pieces = text.split(QLatin1Char('\n'));
    pieces.removeLast(); // what follows the last line feed is no whole line
    last = from - 1;
    for (QString piece : pieces) {
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        const QStringList fields = piece.split(QLatin1String("<>"));
        if (fields.size() != 7)
            return false;
        const QString &digits = fields.at(0);
        if (digits.isEmpty() || digits.size() > 5)
            return false;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return false;
        }
        const int number = digits.toInt();
        if (number == 0 || number > SevenFieldParser::MaxMessages || number <= last)
            return false;
        last = number;
        lines.append(fields);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int from = 1 + data[0] % 40;
    const auto layout = data[1] % 2 ? SevenFieldParser::LastField::Host : SevenFieldParser::LastField::Id;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const QString text = JapaneseDecoder::decodeAs(bytes, JapaneseDecoder::Encoding::EucJp);

    const SevenFieldParser::Result got = SevenFieldParser(layout).parse(text, from);
    int last = 0;
    QList<QStringList> lines;
    const bool plain = plainReading(text, from, last, lines);
    check(got.ok == plain);
    if (!got.ok) {
        check(got.records.isEmpty());
        return 0;
    }
    check(got.records.size() == last - from + 1);
    // Each line's record sits at its number; every other one is a deleted message.
    qsizetype at = 0;
    for (const QStringList &fields : std::as_const(lines)) {
        const MessageRecord &rec = got.records.at(fields.at(0).toInt() - from);
        check(rec.name == fields.at(1) && rec.mail == fields.at(2));
        check(rec.body.size() <= fields.at(4).size());
        check(rec.date.isEmpty() || fields.at(3).contains(rec.date));
        if (layout == SevenFieldParser::LastField::Host)
            check(rec.host == fields.at(6).trimmed());
        else
            check(rec.host.isEmpty());
        ++at;
    }
    qsizetype deleted = 0;
    for (const MessageRecord &rec : got.records)
        deleted += rec == SevenFieldParser::deletedRecord() ? 1 : 0;
    check(deleted + at >= got.records.size());
    return 0;
}
