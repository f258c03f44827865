// ThreadData: message records and the texts made of them.
#include "board/ThreadData.h"

#include "base/EntityDecoder.h"
#include "base/SettingsSource.h"
#include "base/TextScan.h"
#include "board/DatLineMatcher.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace
{

// A date-and-ID field equal to this marks a deleted message: the record keeps it as its date, with
// no ID matched and no links replaced in the body.
const QString Deleted = QStringLiteral("あぼーん");
const QString Br = QStringLiteral("<br>");

// The body as shown: the service's "<br>" become `lineBreak`, then the character references
// are decoded, so that a "&lt;br&gt;" a poster typed stays text.
QString shownBody(const QString &body, const QString &lineBreak)
{
    // replace works in place, so the body is copied first and the record's text stays as stored.
    QString text = body;
    return EntityDecoder::decode(text.replace(Br, lineBreak));
}

// Each "<br>" becomes one space, so find and all-read texts stay on a single line.
QString bodyOnOneLine(const QString &body)
{
    return shownBody(body, QStringLiteral(" "));
}

} // namespace

MessageRecord ThreadData::convertDatLine(QStringView line)
{
    // Five fields separated by "<>": name, mail, date and ID, body, title.
    // Every "<" followed by ">" is one (two of them cannot overlap).
    qsizetype bounds[5];
    int separators = 0;
    const char16_t *c = line.utf16();
    const qsizetype n = line.size();
    TextScan::forEach(line, u'<', [&](qsizetype at) -> qsizetype {
        if (at + 1 >= n || c[at + 1] != u'>')
            return at + 1;
        // A sixth separator ends the scan with five counted, so the line is rejected; it also
        // keeps the write within bounds.
        if (separators == 5)
            return -1;
        bounds[separators++] = at;
        return at + 2;
    });
    // Exactly four separators make the five fields; the fifth, the title, is not read into the
    // record.
    if (separators != 4)
        return MessageRecord();
    // Field i runs from just past separator i - 1 to separator i. In the example above, field(3)
    // is sliced(9, 1), "d".
    const auto field = [line, &bounds](int i) {
        const qsizetype begin = i == 0 ? 0 : bounds[i - 1] + 2;
        return line.sliced(begin, bounds[i] - begin);
    };

    return convertDatFields(field(0), field(1), field(2), field(3));
}

MessageRecord ThreadData::convertDatFields(QStringView name, QStringView mail, QStringView dateAndId, QStringView body)
{
    MessageRecord rec;
    rec.name = name.toString();
    rec.mail = mail.toString();
    // A deleted message's fields are stored as they are.
    if (dateAndId == Deleted) {
        rec.date = Deleted;
        rec.body = body.toString();
        return rec;
    }
    rec.date = DatLineMatcher::date(dateAndId);
    rec.id = DatLineMatcher::id(dateAndId);
    // Only the service's links are taken out; references stay until the text is shown.
    rec.body = DatLineMatcher::replaceLinks(body);
    return rec;
}

int ThreadData::messageNumber(int idx) const
{
    // With no messages m_current is 0, so -1 gives 0, as does any number outside 1..loaded.
    const int number = idx == -1 ? m_current : idx;
    return number >= 1 && number <= loadedCount() ? number : 0;
}

const MessageRecord *ThreadData::record(int number) const
{
    return number >= 1 && number <= loadedCount() ? &m_records.at(number - 1) : nullptr;
}

bool ThreadData::settingSelects(Setting setting) const
{
    // A part is selected only when its setting's value is "0"; without a settings source none is.
    return m_settings && m_settings->value(setting) == QLatin1String("0");
}

QString ThreadData::getOrgHeader(int &idx) const
{
    // The resolved number goes back to the caller, who learns which message the header belongs to.
    if (idx == -1)
        idx = m_current;
    const MessageRecord *rec = record(idx);
    if (!rec)
        return QString();
    QString header = QString::number(idx) + QStringLiteral(" 名前:") + EntityDecoder::decode(rec->name)
        + QStringLiteral(" ：") + EntityDecoder::decode(rec->date);
    // The host is shown only after an ID: a record with a host but no ID shows neither.
    if (!rec->id.isEmpty()) {
        header += QStringLiteral(" ID:") + EntityDecoder::decode(rec->id);
        if (!rec->host.isEmpty())
            header += QStringLiteral(" [ ") + EntityDecoder::decode(rec->host) + QStringLiteral(" ]");
    }
    return header;
}

QString ThreadData::getOrgBody(int idx) const
{
    const MessageRecord *rec = record(messageNumber(idx));
    if (!rec)
        return QString();
    return shownBody(rec->body, QStringLiteral("\r\n    "));
}

QString ThreadData::getOrgMessage(int idx) const
{
    // The header resolves -1 into number, so the body is taken from that same message.
    int number = idx;
    const QString header = getOrgHeader(number);
    if (header.isEmpty())
        return QString();
    return header + QStringLiteral("\r\n    ") + getOrgBody(number);
}

QString ThreadData::getReadHeader(int idx, bool find, bool no_number, bool all_read) const
{
    const int number = messageNumber(idx);
    const MessageRecord *rec = record(number);
    if (!rec)
        return QString();
    QString header;
    // In find mode the labels are dropped, but each value is still decoded and followed by a
    // space.
    const auto take = [&header, find](const QString &label, const QString &value) {
        if (!find)
            header += label;
        header += EntityDecoder::decode(value) + QLatin1Char(' ');
    };
    // all_read selects every part, so it overrides both no_number and the reading settings.
    if (all_read || (!no_number && settingSelects(Setting::ReadNumber)))
        header += QString::number(number) + QLatin1Char(' ');
    if (all_read || settingSelects(Setting::ReadName))
        take(QStringLiteral("名前："), rec->name);
    if (!rec->mail.isEmpty() && (all_read || settingSelects(Setting::ReadMail)))
        take(QStringLiteral("メール欄："), rec->mail);
    // The date is spoken without a label, even outside find mode.
    if (all_read || settingSelects(Setting::ReadDate))
        header += EntityDecoder::decode(rec->date) + QLatin1Char(' ');
    if (!rec->id.isEmpty() && (all_read || settingSelects(Setting::ReadId)))
        take(QStringLiteral("ID："), rec->id);
    if (!rec->host.isEmpty() && (all_read || settingSelects(Setting::ReadHost)))
        take(QStringLiteral("リモートホスト："), rec->host);
    return header;
}

QString ThreadData::getMessage(int move)
{
    // The read position moves, and is saved, before the texts are built from it.
    moveIndex(move);
    return getReadHeader(-1, false, false, false) + getOrgBody(-1);
}

QString ThreadData::getFindMessage(int &idx, bool no_number) const
{
    if (idx == -1)
        idx = m_current;
    const MessageRecord *rec = record(idx);
    if (!rec)
        return QString();
    // idx is already resolved here, so the header and the body describe the same message.
    return getReadHeader(idx, true, no_number, false) + bodyOnOneLine(rec->body);
}

QString ThreadData::getAllReadMessage(int idx) const
{
    const int number = messageNumber(idx);
    const MessageRecord *rec = record(number);
    if (!rec)
        return QString();
    // The resolved number is passed on, so that the spoken header shows it even for -1.
    return getReadHeader(number, false, false, true) + bodyOnOneLine(rec->body);
}
