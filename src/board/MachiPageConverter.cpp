#include "board/MachiPageConverter.h"

#include "base/TextScan.h"

namespace
{

const QString Deleted = QStringLiteral("あぼーん");
constexpr QStringView Dt(u"<dt>");
const QLatin1StringView MailTo("<a href=\"mailto:");
const QLatin1StringView Bold("<b>");
const QLatin1StringView LinkEnd("</a>");
const QLatin1StringView FontEnd("</font>");
const QLatin1StringView Id(" id:");
const QLatin1StringView Dd("<dd>");
const QLatin1StringView Paragraph("<br><br>");
const QLatin1StringView LinkStart("<a");

// The first needle at or after from, ASCII letters in any case; -1 when there is none.
qsizetype findNoCase(QStringView text, QLatin1StringView needle, qsizetype from = 0)
{
    const char16_t first = char16_t(needle.front().unicode());
    for (qsizetype at = TextScan::indexOf(text, first, from); at >= 0; at = TextScan::indexOf(text, first, at + 1)) {
        if (at + needle.size() <= text.size() && TextScan::startsWithNoCase(text, at, needle))
            return at;
    }
    return -1;
}

// The last needle in text, ASCII letters in any case; -1 when there is none.
qsizetype findLastNoCase(QStringView text, QLatin1StringView needle)
{
    for (qsizetype at = text.lastIndexOf(u'<'); at >= 0; at = at == 0 ? -1 : text.lastIndexOf(u'<', at - 1)) {
        if (at + needle.size() <= text.size() && TextScan::startsWithNoCase(text, at, needle))
            return at;
    }
    return -1;
}

// The number before the piece's first space: digits only, at most MaxMessages; 0 when none.
int pieceNumber(QStringView piece)
{
    const qsizetype space = piece.indexOf(u' ');
    if (space <= 0 || space > 5)
        return 0;
    int value = 0;
    for (const QChar c : piece.first(space)) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= MachiPageConverter::MaxMessages ? value : 0;
}

// The body less its links, keeping their text; false when a link has no end.
bool removeLinks(QString &body)
{
    qsizetype from = 0;
    for (qsizetype a = findNoCase(body, LinkStart); a >= 0; a = findNoCase(body, LinkStart, from)) {
        const qsizetype close = body.indexOf(u'>', a);
        if (close < 0)
            return false;
        const qsizetype t = close + 1;
        const qsizetype c = findNoCase(body, LinkEnd, t);
        if (c < 0)
            return false;
        body.remove(c, LinkEnd.size());
        body.remove(a, t - a);
        from = c - (t - a);
    }
    return true;
}

// The host between "[ " and the "]" after it, spaces trimmed; empty without both.
QString hostOf(QStringView idText)
{
    const qsizetype h = idText.indexOf(u"[ ");
    if (h < 0)
        return QString();
    const qsizetype k = idText.indexOf(u']', h);
    return k < 0 ? QString() : idText.sliced(h + 2, k - h - 2).trimmed().toString();
}

// The message a piece holds; false when it cannot be cut.
bool cutPiece(QStringView piece, MessageRecord &rec)
{
    const qsizetype p = findNoCase(piece, MailTo);
    if (p >= 0) {
        const qsizetype start = p + MailTo.size();
        const qsizetype end = piece.indexOf(u"\">", start);
        if (end < 0)
            return false;
        rec.mail = piece.sliced(start, end - start).toString();
    }
    const qsizetype bold = findNoCase(piece, Bold);
    if (bold < 0)
        return false;
    const qsizetype s = bold + Bold.size();
    const qsizetype e = findNoCase(piece, rec.mail.isEmpty() ? FontEnd : LinkEnd, s);
    if (e < 0)
        return false;
    const qsizetype colon = piece.indexOf(u'：', e);
    if (colon < 0)
        return false;
    const qsizetype d = colon + 1;
    const qsizetype dd = findNoCase(piece, Dd, d);
    const qsizetype r = findLastNoCase(piece, Paragraph);
    if (dd < 0 || r < dd + Dd.size())
        return false;
    // An " ID:" after the "<dd>" is no ID of this message.
    const qsizetype id = findNoCase(piece.first(dd), Id, d);
    if (id < 0) {
        rec.date = piece.sliced(d, dd - d).toString();
    } else {
        rec.date = piece.sliced(d, id - d).toString();
        const qsizetype i = id + Id.size();
        const QStringView idText = piece.sliced(i, dd - i);
        rec.host = hostOf(idText);
        rec.id = idText.first(std::min<qsizetype>(8, idText.size())).toString();
    }
    QString name = piece.sliced(s, e - s).toString();
    for (const char *tag : { "<b>", "<B>", "</b>", "</B>", " <font color=#FF0000>" })
        name.remove(QLatin1StringView(tag));
    rec.name = name;
    const qsizetype b = dd + Dd.size();
    rec.body = piece.sliced(b, r - b).toString();
    return removeLinks(rec.body);
}

} // namespace

std::optional<QList<MessageRecord>> MachiPageConverter::convert(QStringView page)
{
    QList<MessageRecord> records;
    MessageRecord gap;
    gap.name = gap.mail = gap.date = gap.body = gap.id = gap.host = Deleted;
    qsizetype at = page.indexOf(Dt);
    while (at >= 0) {
        const qsizetype start = at + Dt.size();
        at = page.indexOf(Dt, start);
        const QStringView piece = page.sliced(start, (at < 0 ? page.size() : at) - start);
        const int m = pieceNumber(piece);
        if (m == 0)
            return std::nullopt;
        // The next number is records.size() + 1; the numbers skipped are deleted messages.
        while (records.size() + 1 < m)
            records.append(gap);
        if (records.size() >= MaxMessages)
            return std::nullopt;
        MessageRecord rec;
        if (!cutPiece(piece, rec))
            return std::nullopt;
        records.append(std::move(rec));
    }
    return records;
}
