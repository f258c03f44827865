// ThreadData: message records and the texts made of them.
#include "board/ThreadData.h"

#include "base/SettingsSource.h"
#include "base/TextScan.h"
#include "board/DatLineMatcher.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace
{

const QString Deleted = QStringLiteral("あぼーん");
const QString Br = QStringLiteral("<br>");

// Settings that select a header part when they hold "0".
enum ReadSetting { ReadName = 4, ReadMail = 5, ReadDate = 6, ReadId = 8, ReadHost = 9, ReadNumber = 10 };

// Whether text at `at` starts with the ASCII word.
bool hasAt(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (at + word.size() > text.size())
        return false;
    const char16_t *c = text.utf16() + at;
    for (qsizetype k = 0; k < word.size(); ++k) {
        if (c[k] != char16_t(uchar(word.at(k).toLatin1())))
            return false;
    }
    return true;
}

// The body's entities, as if replaced one after the other over the whole text in the order
// "&gt;", "&lt;", "&nbsp;", "&amp;", "&quot;", "&reg;" (exact case). One pass does the same: an
// "&" that "&amp;" leaves behind can still begin "&quot;" or "&reg;", but no earlier entity.
// Decodes text into out, which may be text's own first unit (nothing is written ahead of what
// is read); returns the units written.
qsizetype decodeEntitiesInto(QStringView text, char16_t *out)
{
    char16_t *o = out;
    const auto put = [&o](QStringView part) {
        std::memmove(o, part.utf16(), size_t(part.size()) * sizeof(char16_t));
        o += part.size();
    };
    qsizetype done = 0;
    TextScan::forEach(text, u'&', [&](qsizetype amp) {
        put(text.sliced(done, amp - done));
        const qsizetype rest = amp + 1;
        if (hasAt(text, rest, QLatin1StringView("gt;"))) {
            *o++ = u'>';
            done = amp + 4;
        } else if (hasAt(text, rest, QLatin1StringView("lt;"))) {
            *o++ = u'<';
            done = amp + 4;
        } else if (hasAt(text, rest, QLatin1StringView("nbsp;"))) {
            *o++ = u' ';
            done = amp + 6;
        } else if (hasAt(text, rest, QLatin1StringView("quot;"))) {
            *o++ = u'"';
            done = amp + 6;
        } else if (hasAt(text, rest, QLatin1StringView("reg;"))) {
            done = amp + 5;
        } else if (hasAt(text, rest, QLatin1StringView("amp;"))) {
            const qsizetype after = rest + 4;
            if (hasAt(text, after, QLatin1StringView("quot;"))) {
                *o++ = u'"';
                done = amp + 10;
            } else if (hasAt(text, after, QLatin1StringView("reg;"))) {
                done = amp + 9;
            } else {
                *o++ = u'&';
                done = amp + 5;
            }
        } else {
            *o++ = u'&';
            done = amp + 1;
        }
        return done;
    });
    put(text.sliced(done));
    return o - out;
}

// Decodes the entities of body in place (the text never grows).
void decodeEntitiesInPlace(QString &body)
{
    body.truncate(decodeEntitiesInto(body, reinterpret_cast<char16_t *>(body.data())));
}

QString bodyOnOneLine(const QString &body)
{
    QString text = body;
    return text.replace(Br, QStringLiteral(" "));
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
        if (separators == 5)
            return -1;
        bounds[separators++] = at;
        return at + 2;
    });
    if (separators != 4)
        return MessageRecord();
    const auto field = [line, &bounds](int i) {
        const qsizetype begin = i == 0 ? 0 : bounds[i - 1] + 2;
        return line.sliced(begin, bounds[i] - begin);
    };

    MessageRecord rec;
    rec.name = field(0).toString();
    rec.mail = field(1).toString();
    const QStringView dateAndId = field(2);
    if (dateAndId == Deleted) {
        rec.date = Deleted;
        rec.body = field(3).toString();
        return rec;
    }
    rec.date = DatLineMatcher::date(dateAndId);
    rec.id = DatLineMatcher::id(dateAndId);
    const QStringView body = field(3);
    // The links first, then the entities of what is left, in one string.
    rec.body = DatLineMatcher::replaceLinks(body);
    decodeEntitiesInPlace(rec.body);
    return rec;
}

int ThreadData::messageNumber(int idx) const
{
    const int number = idx == -1 ? m_current : idx;
    return number >= 1 && number <= loadedCount() ? number : 0;
}

const MessageRecord *ThreadData::record(int number) const
{
    return number >= 1 && number <= loadedCount() ? &m_records.at(number - 1) : nullptr;
}

bool ThreadData::settingSelects(int setting) const
{
    return m_settings && m_settings->Get_(setting) == QLatin1String("0");
}

QString ThreadData::Get_OrgHeader(int &idx) const
{
    if (idx == -1)
        idx = m_current;
    const MessageRecord *rec = record(idx);
    if (!rec)
        return QString();
    QString header
        = QString::number(idx) + QStringLiteral(" 名前:") + rec->name + QStringLiteral(" ：") + rec->date;
    if (!rec->id.isEmpty()) {
        header += QStringLiteral(" ID:") + rec->id;
        if (!rec->host.isEmpty())
            header += QStringLiteral(" [ ") + rec->host + QStringLiteral(" ]");
    }
    return header;
}

QString ThreadData::Get_OrgBody(int idx) const
{
    const MessageRecord *rec = record(messageNumber(idx));
    if (!rec)
        return QString();
    QString body = rec->body;
    return body.replace(Br, QStringLiteral("\r\n    "));
}

QString ThreadData::Get_OrgMessage(int idx) const
{
    int number = idx;
    const QString header = Get_OrgHeader(number);
    if (header.isEmpty())
        return QString();
    return header + QStringLiteral("\r\n    ") + Get_OrgBody(number);
}

QString ThreadData::Get_ReadHeader(int idx, bool find, bool no_number, bool all_read) const
{
    const int number = messageNumber(idx);
    const MessageRecord *rec = record(number);
    if (!rec)
        return QString();
    QString header;
    const auto take = [&header, find](const QString &label, const QString &value) {
        if (!find)
            header += label;
        header += value + QLatin1Char(' ');
    };
    if (all_read || (!no_number && settingSelects(ReadNumber)))
        header += QString::number(number) + QLatin1Char(' ');
    if (all_read || settingSelects(ReadName))
        take(QStringLiteral("名前："), rec->name);
    if (!rec->mail.isEmpty() && (all_read || settingSelects(ReadMail)))
        take(QStringLiteral("メール欄："), rec->mail);
    if (all_read || settingSelects(ReadDate))
        header += rec->date + QLatin1Char(' ');
    if (!rec->id.isEmpty() && (all_read || settingSelects(ReadId)))
        take(QStringLiteral("ID："), rec->id);
    if (!rec->host.isEmpty() && (all_read || settingSelects(ReadHost)))
        take(QStringLiteral("リモートホスト："), rec->host);
    return header;
}

QString ThreadData::Get_Message(int move)
{
    Move_Index(move);
    return Get_ReadHeader(-1, false, false, false) + Get_OrgBody(-1);
}

QString ThreadData::Get_FindMessage(int &idx, bool no_number) const
{
    if (idx == -1)
        idx = m_current;
    const MessageRecord *rec = record(idx);
    if (!rec)
        return QString();
    return Get_ReadHeader(idx, true, no_number, false) + bodyOnOneLine(rec->body);
}

QString ThreadData::Get_AllReadMessage(int idx) const
{
    const int number = messageNumber(idx);
    const MessageRecord *rec = record(number);
    if (!rec)
        return QString();
    return Get_ReadHeader(number, false, false, true) + bodyOnOneLine(rec->body);
}
