// ThreadData: message records and the texts made of them.
#include "board/ThreadData.h"

#include "base/Regex.h"
#include "base/SettingsSource.h"

#include <QStringList>

namespace
{

const QString Deleted = QStringLiteral("あぼーん");
const QString Br = QStringLiteral("<br>");

// Settings that select a header part when they hold "0".
enum ReadSetting { ReadName = 4, ReadMail = 5, ReadDate = 6, ReadId = 8, ReadHost = 9, ReadNumber = 10 };

// The body's entities, as if replaced one after the other over the whole text in the order
// "&gt;", "&lt;", "&nbsp;", "&amp;", "&quot;", "&reg;" (exact case). One pass does the same: an
// "&" that "&amp;" leaves behind can still begin "&quot;" or "&reg;", but no earlier entity.
QString decodeEntities(const QString &body)
{
    qsizetype amp = body.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return body;
    const QStringView text(body);
    QString out;
    out.reserve(body.size());
    qsizetype done = 0;
    for (; amp >= 0; amp = body.indexOf(QLatin1Char('&'), done)) {
        out += text.mid(done, amp - done);
        const QStringView rest = text.mid(amp + 1);
        if (rest.startsWith(QLatin1String("gt;"))) {
            out += QLatin1Char('>');
            done = amp + 4;
        } else if (rest.startsWith(QLatin1String("lt;"))) {
            out += QLatin1Char('<');
            done = amp + 4;
        } else if (rest.startsWith(QLatin1String("nbsp;"))) {
            out += QLatin1Char(' ');
            done = amp + 6;
        } else if (rest.startsWith(QLatin1String("quot;"))) {
            out += QLatin1Char('"');
            done = amp + 6;
        } else if (rest.startsWith(QLatin1String("reg;"))) {
            done = amp + 5;
        } else if (rest.startsWith(QLatin1String("amp;"))) {
            const QStringView after = rest.mid(4);
            if (after.startsWith(QLatin1String("quot;"))) {
                out += QLatin1Char('"');
                done = amp + 10;
            } else if (after.startsWith(QLatin1String("reg;"))) {
                done = amp + 9;
            } else {
                out += QLatin1Char('&');
                done = amp + 5;
            }
        } else {
            out += QLatin1Char('&');
            done = amp + 1;
        }
    }
    out += text.mid(done);
    return out;
}

// Whether text holds needle (lower-case ASCII) in any case; no other character folds to an
// ASCII letter, so this is what a case-insensitive QString::contains finds, without its cost.
bool containsAsciiNoCase(QStringView text, QLatin1StringView needle)
{
    const qsizetype m = needle.size();
    const char16_t *c = text.utf16();
    for (qsizetype i = 0; i + m <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < m) {
            char16_t u = c[i + k];
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
            if (u != char16_t(needle.at(k).unicode()))
                break;
            ++k;
        }
        if (k == m)
            return true;
    }
    return false;
}

QString bodyOnOneLine(const QString &body)
{
    QString text = body;
    return text.replace(Br, QStringLiteral(" "));
}

} // namespace

MessageRecord ThreadData::convertDatLine(const QString &line)
{
    // Five fields separated by "<>": name, mail, date and ID, body, title.
    // The "<>" are found in one walk (a two-character QString search costs more per call).
    qsizetype bounds[5];
    int separators = 0;
    const char16_t *c = QStringView(line).utf16();
    const qsizetype n = line.size();
    for (qsizetype at = 0; at + 1 < n; ++at) {
        if (c[at] != u'<' || c[at + 1] != u'>')
            continue;
        if (separators == 4)
            return MessageRecord();
        bounds[separators++] = at;
        ++at;
    }
    if (separators != 4)
        return MessageRecord();
    const auto field = [&line, &bounds](int i) {
        const qsizetype begin = i == 0 ? 0 : bounds[i - 1] + 2;
        return line.mid(begin, bounds[i] - begin);
    };

    MessageRecord rec;
    rec.name = field(0);
    rec.mail = field(1);
    const QString dateAndId = field(2);
    if (dateAndId == Deleted) {
        rec.date = Deleted;
        rec.body = field(3);
        return rec;
    }

    static const Regex date(
        QStringLiteral("[0-9]{2,4}/[0-9]{2}/[0-9]{2}(\\([^)]\\)){0,1} [0-9]{2}(:[0-9]{2}){1,2}"),
        Regex::IgnoreCase);
    static const Regex id(QStringLiteral("ID:([^ <]{3,9})"), Regex::IgnoreCase);
    static const Regex link(
        QStringLiteral("<a href=\"[^\"]+[^>]+>([^<]+)<\\/a>"), Regex::IgnoreCase | Regex::Global);

    const QList<Regex::Match> dates = date.execute(dateAndId);
    if (!dates.isEmpty())
        rec.date = dates.first().groups.value(0);
    if (containsAsciiNoCase(dateAndId, QLatin1String("id:"))) {
        const QList<Regex::Match> ids = id.execute(dateAndId);
        if (!ids.isEmpty())
            rec.id = ids.first().groups.value(1);
    }

    QString body = field(3);
    if (containsAsciiNoCase(body, QLatin1String("<a ")))
        body = link.replace(body, QStringLiteral("$1"));
    rec.body = decodeEntities(body);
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
