#include "board/ReadCgiPageConverter.h"

namespace
{

const QString DeletedLine = QStringLiteral("あぼーん<>あぼーん<>あぼーん<>あぼーん<>\n");
constexpr QStringView PostUserName(u"class=\"postusername\"");
constexpr QStringView Name(u"class=\"name\"");
constexpr QStringView Date(u"class=\"date\"");
constexpr QStringView Uid(u"class=\"uid\"");
constexpr QStringView PostContent(u"class=\"post-content\"");
constexpr QStringView MessageText(u"class=\"message\"");

// The digits at the start of text (after spaces), or 0 when there are none or too many.
int leadingNumber(QStringView text)
{
    text = text.trimmed();
    int value = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > ReadCgiPageConverter::MaxMessages)
            return 0;
    }
    return i == 0 ? 0 : value;
}

// The content of the element whose attribute is `attr` (class="…"), up to the first closing tag
// of its own name; empty (null) when there is none.
QStringView elementText(QStringView chunk, QStringView attr)
{
    const qsizetype at = chunk.indexOf(attr);
    if (at < 0)
        return {};
    const qsizetype open = chunk.lastIndexOf(u'<', at);
    const qsizetype start = chunk.indexOf(u'>', at + attr.size());
    if (open < 0 || start < 0)
        return {};
    qsizetype nameEnd = open + 1;
    while (nameEnd < at && chunk[nameEnd].isLetter())
        ++nameEnd;
    const QStringView tag = chunk.sliced(open + 1, nameEnd - open - 1);
    qsizetype end = chunk.size();
    for (qsizetype close = chunk.indexOf(u"</", start + 1); close >= 0; close = chunk.indexOf(u"</", close + 2)) {
        const qsizetype after = close + 2 + tag.size();
        if (after < chunk.size() && chunk[after] == u'>' && chunk.sliced(close + 2, tag.size()) == tag) {
            end = close;
            break;
        }
    }
    return chunk.sliced(start + 1, end - start - 1);
}

// text without every tag named `tag` ("b" removes "<b ...>" and "</b>"), any case.
QString withoutTag(QStringView text, QLatin1StringView tag)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        qsizetype name = at + 1;
        if (name < text.size() && text[name] == u'/')
            ++name;
        if (!text.sliced(name).startsWith(tag, Qt::CaseInsensitive))
            continue;
        const qsizetype after = name + tag.size();
        if (after < text.size() && text[after] != u'>' && text[after] != u' ')
            continue;
        const qsizetype end = text.indexOf(u'>', after);
        if (end < 0)
            break;
        out.append(text.sliced(from, at - from));
        from = end + 1;
        at = end;
    }
    out.append(text.sliced(from));
    return out;
}

// text less a wrapping element (one whose opening tag starts it and closing tag ends it) of
// each of the given names, outermost first.
QStringView unwrapped(QStringView text, std::initializer_list<QLatin1StringView> tags)
{
    for (bool again = true; again;) {
        again = false;
        const QStringView trimmed = text.trimmed();
        for (const QLatin1StringView tag : tags) {
            const QString close = QLatin1String("</") + tag + QLatin1Char('>');
            if (!trimmed.startsWith(QLatin1Char('<') + tag, Qt::CaseInsensitive)
                || !trimmed.endsWith(close, Qt::CaseInsensitive))
                continue;
            const qsizetype open = trimmed.indexOf(u'>');
            if (open < 0 || open + 1 > trimmed.size() - close.size())
                continue;
            text = trimmed.sliced(open + 1, trimmed.size() - close.size() - open - 1);
            again = true;
            break;
        }
    }
    return text;
}

// A Cloudflare-protected address: the first byte of the hex is the key the others are XORed with.
QString cloudflareMail(QStringView hex)
{
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        const int value = hex.sliced(i, 2).toInt(&ok, 16);
        if (!ok)
            break;
        bytes.append(char(value));
    }
    QByteArray mail;
    for (qsizetype i = 1; i < bytes.size(); ++i)
        mail.append(char(bytes[i] ^ bytes[0]));
    return QString::fromLatin1(mail);
}

// The mail address of a name part, from its "mailto:" link.
QString mailOf(QStringView name)
{
    static const QLatin1StringView MailTo("mailto:");
    static const QLatin1StringView Protected("/cdn-cgi/l/email-protection#");
    qsizetype at = name.indexOf(MailTo);
    if (at >= 0) {
        at += MailTo.size();
        qsizetype end = name.indexOf(u'"', at);
        return name.sliced(at, (end < 0 ? name.size() : end) - at).toString();
    }
    at = name.indexOf(Protected);
    if (at < 0)
        return QString();
    at += Protected.size();
    qsizetype end = at;
    while (end < name.size() && QStringView(u"0123456789abcdefABCDEF").contains(name[end]))
        ++end;
    return cloudflareMail(name.sliced(at, end - at));
}

// A field of the thread file: no line breaks and no field separator inside.
void appendField(QString &out, QStringView text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r') && !text.contains(u"<>")) {
        out.append(text);
        out.append(QLatin1String("<>"));
        return;
    }
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r')
            continue;
        if (c == u'>' && out.endsWith(QLatin1Char('<'))) {
            out.chop(1);
            out.append(QLatin1String("&lt;&gt;"));
            continue;
        }
        out.append(c);
    }
    out.append(QLatin1String("<>"));
}

bool hasDigit(QStringView text)
{
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            return true;
    }
    return false;
}

struct Message {
    int number = 0;
    QStringView nameHtml;
    QString dateAndId;
    QStringView body;
};

// Adds message m as line m.number, with deleted lines for the numbers skipped; numbers that do
// not go forward are dropped.
void appendMessage(QString &out, int &last, const Message &m)
{
    if (m.number <= last)
        return;
    for (++last; last < m.number; ++last)
        out.append(DeletedLine);
    if (!hasDigit(m.dateAndId)) {
        out.append(DeletedLine);
        return;
    }
    const QString name = withoutTag(withoutTag(m.nameHtml, QLatin1StringView("b")), QLatin1StringView("a"));
    appendField(out, unwrapped(name, { QLatin1StringView("font") }));
    appendField(out, mailOf(m.nameHtml));
    appendField(out, m.dateAndId.simplified());
    appendField(out, m.body);
    out.append(u'\n'); // the title field stays empty
}

// "<div class="post">" and "<article>" pages, and the past-log page: one message from each
// number marker to the next.
QString postPage(QStringView page, QLatin1StringView marker)
{
    QString out;
    int last = 0;
    qsizetype at = page.indexOf(marker);
    while (at >= 0) {
        const qsizetype next = page.indexOf(marker, at + marker.size());
        const QStringView chunk = page.sliced(at, (next < 0 ? page.size() : next) - at);
        at = next;
        const qsizetype numberAt = chunk.indexOf(u'>');
        const qsizetype numberEnd = chunk.indexOf(u'<', numberAt + 1);
        Message m;
        m.number = numberAt < 0 || numberEnd < 0 ? 0 : leadingNumber(chunk.sliced(numberAt + 1, numberEnd - numberAt - 1));
        if (m.number == 0)
            continue;
        m.nameHtml = elementText(chunk, PostUserName);
        if (m.nameHtml.isNull())
            m.nameHtml = elementText(chunk, Name);
        const QString uid = withoutTag(elementText(chunk, Uid), QLatin1StringView("span"));
        m.dateAndId = withoutTag(elementText(chunk, Date), QLatin1StringView("span"));
        if (!uid.isEmpty())
            m.dateAndId += QLatin1Char(' ') + uid;
        m.body = elementText(chunk, PostContent);
        if (m.body.isNull())
            m.body = elementText(chunk, MessageText);
        m.body = unwrapped(m.body, { QLatin1StringView("span") });
        appendMessage(out, last, m);
    }
    return out;
}

// The old page: "<dt>N ：name：date ID:x<dd> body <br><br>" (the tags may be closed).
QString listPage(QStringView page)
{
    static const QLatin1StringView Dt("<dt>");
    static const QLatin1StringView Dd("<dd>");
    static const QLatin1StringView Paragraph("<br><br>");
    QString out;
    int last = 0;
    qsizetype at = page.indexOf(Dt, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        const qsizetype next = page.indexOf(Dt, at + Dt.size(), Qt::CaseInsensitive);
        QStringView chunk = page.sliced(at + Dt.size(), (next < 0 ? page.size() : next) - at - Dt.size());
        at = next;
        const qsizetype end = chunk.indexOf(QLatin1String("</dl>"), 0, Qt::CaseInsensitive);
        if (end >= 0)
            chunk = chunk.first(end);
        const qsizetype dd = chunk.indexOf(Dd, 0, Qt::CaseInsensitive);
        if (dd < 0)
            continue;
        const QStringView header = chunk.first(dd);
        const qsizetype first = header.indexOf(u'：');
        const qsizetype lastColon = header.lastIndexOf(u'：');
        Message m;
        m.number = first < 0 ? 0 : leadingNumber(header.first(first));
        if (m.number == 0)
            continue;
        m.nameHtml = first == lastColon ? QStringView() : header.sliced(first + 1, lastColon - first - 1);
        m.dateAndId = withoutTag(header.sliced(lastColon + 1), QLatin1StringView("a"));
        QStringView body = chunk.sliced(dd + Dd.size());
        while (!body.isEmpty() && body.back().isSpace())
            body.chop(1);
        // したらば's archive closes each "<dd>".
        if (body.endsWith(QLatin1String("</dd>"), Qt::CaseInsensitive)) {
            body.chop(5);
            while (!body.isEmpty() && body.back().isSpace())
                body.chop(1);
        }
        if (body.endsWith(Paragraph, Qt::CaseInsensitive))
            body.chop(Paragraph.size());
        m.body = body;
        appendMessage(out, last, m);
    }
    return out;
}

} // namespace

QString ReadCgiPageConverter::toDat(QStringView page)
{
    static const QLatin1StringView PostId("class=\"postid\"");
    static const QLatin1StringView Number("class=\"number\"");
    if (page.contains(PostId))
        return postPage(page, PostId);
    if (page.contains(Number))
        return postPage(page, Number);
    return listPage(page);
}
