/*
 * Reads offlaw.cgi's numbered lines into messages. Each line is cut at "<>" into exactly seven
 * fields, and its first field must hold a number above the previous one. appendTo then puts each
 * message at index number - 1 and fills skipped numbers with deleted records.
 */
#include "board/OfflawParser.h"

#include "base/TextScan.h"
#include "board/ThreadData.h"

namespace
{

constexpr int Fields = 7;
const QString Deleted = QStringLiteral("あぼーん");

// The number a field holds: ASCII digits only, 1 … MaxMessages; 0 for anything else.
int numberOf(QStringView field)
{
    // More than five characters can never be at most MaxMessages, so such a field is refused
    // before the digits are summed.
    if (field.isEmpty() || field.size() > 5)
        return 0;
    int value = 0;
    for (const QChar c : field) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= OfflawParser::MaxMessages ? value : 0;
}

// The seven fields of a line; false when it has more or fewer.
bool splitFields(QStringView line, QStringView (&fields)[Fields])
{
    int count = 0;
    qsizetype start = 0;
    for (qsizetype at = line.indexOf(u"<>"); at >= 0; at = line.indexOf(u"<>", start)) {
        // A seventh separator means an eighth field. Example: "1<>a<>b<>c<>d<>e<>f" has six
        // separators and passes.
        if (count == Fields - 1)
            return false;
        fields[count++] = line.sliced(start, at - start);
        start = at + 2;
    }
    if (count != Fields - 1)
        return false;
    fields[count] = line.sliced(start);
    return true;
}

} // namespace

std::optional<QList<OfflawParser::Message>> OfflawParser::parse(QStringView text, int after)
{
    QList<Message> messages;
    int last = after;
    bool bad = false;
    qsizetype start = 0;
    TextScan::forEach(text, u'\n', [&](qsizetype end) -> qsizetype {
        QStringView line = text.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            return start;
        QStringView fields[Fields];
        // A line that does not split gets 0, which fails the rising-number test below just like a
        // bad number.
        const int number = splitFields(line, fields) ? numberOf(fields[0]) : 0;
        if (number <= last) {
            bad = true;
            return -1;
        }
        last = number;
        Message m;
        m.number = number;
        m.record = ThreadData::convertDatFields(fields[1], fields[2], fields[3], fields[4]);
        // A message whose date is "あぼーん" is deleted and keeps an empty host.
        if (m.record.date != Deleted)
            m.record.host = fields[6].trimmed().toString();
        messages.append(std::move(m));
        return start;
    });
    if (bad)
        return std::nullopt;
    return messages;
}

void OfflawParser::appendTo(QList<MessageRecord> &records, const QList<Message> &messages)
{
    MessageRecord gap;
    // id and host stay empty in a gap.
    gap.name = gap.mail = gap.date = gap.body = Deleted;
    for (const Message &m : messages) {
        // Example: with 2 records and message 5, gaps go in at indexes 2 and 3, and the message at
        // index 4.
        while (records.size() < m.number - 1)
            records.append(gap);
        records.append(m.record);
    }
}
