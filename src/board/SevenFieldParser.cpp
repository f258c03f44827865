/*
 * Turns a reply of numbered "<>"-separated lines into message records. parse cuts the text at line
 * feeds and hands each line to parseLine, which splits it into exactly seven fields and fills one
 * record. The date and ID come from DatLineMatcher, the body has its links replaced, and the last
 * field becomes the host or the ID according to m_last. parse fills each gap in the numbering with
 * deletedRecord copies, so record i is message from+i. A bad line or a number that falls back
 * empties the whole result.
 */
#include "board/SevenFieldParser.h"

#include "board/DatLineMatcher.h"

namespace
{

constexpr int FieldCount = 7;
const QString Deleted = QStringLiteral("あぼーん");

// A message number: 1 to 5 ASCII digits, at most MaxMessages; 0 for anything else.
int messageNumber(QStringView text)
{
    // Five digits at most keeps value below 100000, so the loop below cannot overflow an int.
    if (text.isEmpty() || text.size() > 5)
        return 0;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    // For example "007" gives 7, while "32768" is above MaxMessages and gives 0.
    return value <= SevenFieldParser::MaxMessages ? value : 0;
}

} // namespace

MessageRecord SevenFieldParser::deletedRecord()
{
    MessageRecord rec;
    rec.name = Deleted;
    rec.mail = Deleted;
    rec.date = Deleted;
    rec.body = Deleted;
    return rec;
}

bool SevenFieldParser::parseLine(QStringView line, int &number, MessageRecord &rec) const
{
    QStringView fields[FieldCount];
    int count = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = line.indexOf(QLatin1String("<>"), start);
        if (count == FieldCount - 1 || at < 0) {
            // The last field runs to the end of the line and holds no further separator.
            if (at >= 0)
                return false;
            fields[count++] = line.sliced(start);
            break;
        }
        fields[count++] = line.sliced(start, at - start);
        start = at + 2;
    }
    // A line that ran out of separators early, such as one with five fields, fails here.
    if (count != FieldCount)
        return false;
    number = messageNumber(fields[0]);
    // Zero stands for a first field that is not a valid message number.
    if (number == 0)
        return false;
    rec = MessageRecord();
    rec.name = fields[1].toString();
    rec.mail = fields[2].toString();
    const QStringView date = fields[3];
    rec.date = DatLineMatcher::date(date);
    rec.id = DatLineMatcher::id(date);
    rec.body = DatLineMatcher::replaceLinks(fields[4]);
    // Trimmed so that a blank last field in Id mode keeps the ID taken from the date.
    const QStringView last = fields[6].trimmed();
    if (m_last == LastField::Host)
        rec.host = last.toString();
    else if (!last.isEmpty())
        rec.id = last.toString();
    return true;
}

SevenFieldParser::Result SevenFieldParser::parse(QStringView text, int from) const
{
    Result result;
    int next = from;
    qsizetype start = 0;
    // Text after the last line feed is never read, so a cut-off line is neither parsed nor counted
    // as an error.
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; start = end + 1, end = text.indexOf(u'\n', start)) {
        QStringView line = text.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        int number = 0;
        MessageRecord rec;
        // A number that goes back or repeats is no part of the messages asked for.
        if (!parseLine(line, number, rec) || number < next) {
            result.records.clear();
            return result;
        }
        // Example: with next 3 and a line numbered 5, messages 3 and 4 become deleted records, 5
        // follows, and next becomes 6.
        for (; next < number; ++next)
            result.records.append(deletedRecord());
        result.records.append(std::move(rec));
        ++next;
    }
    // An empty reply reaches here with no records and still counts as ok.
    result.ok = true;
    return result;
}
