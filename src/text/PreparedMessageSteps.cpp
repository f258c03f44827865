// Preparation of a message: markers for links, mail addresses, reply references and quotation
// blocks, then the cut into parts at the part-boundary marker.
#include "PreparedMessage.h"

#include "base/Regex.h"

namespace
{

constexpr int Options = Regex::IgnoreCase | Regex::Global;

const QString CrLf = QStringLiteral("\r\n");
const QString Boundary = QStringLiteral("&rr;");

bool startsWithQuoteMark(const QString &line)
{
    return !line.isEmpty() && (line.at(0) == u'>' || line.at(0) == u'＞');
}

// Removes one quotation mark and at most one space after it from the start of the line.
void dropQuoteMark(QString &line)
{
    line.remove(0, line.size() > 1 && line.at(1) == u' ' ? 2 : 1);
}

QString trimmedSpaces(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace

void PreparedMessage::prepare(const QString &message, const QString &disp_header, const QString &read_header)
{
    static const Regex lineBreaks(QStringLiteral("(\r\n|\r|\n)"), Options);
    // Blank lines may hold either quotation mark, full-width "＞" as much as ">", and a blank part may
    // hold level markers on both sides of each line break.
    static const Regex blankTail(QStringLiteral("\r\n(\r\n|[>＞ 　\\t])+$"), Options);
    static const Regex link(
        QStringLiteral("(^|[^前])((s?h?t?tps?|ftp):\\/\\/[-_.!~*'a-zA-Z0-9;/?:@&=+$,%#]+)([^後]|$)"), Options);
    static const Regex mail(
        QStringLiteral("(^|[^眼前])([-_.!~*'a-zA-Z0-9?&=+$%#]+@[-_.!~*'a-zA-Z0-9?&=+$%#]+)([^瑠後]|$)"), Options);
    static const Regex mailInLink(
        QStringLiteral("(<&&前)([^後]+)(<&&眼)([^後]+)(瑠&&>)([^後]+)(後&&>)"), Options);
    static const Regex blanksAroundBreak(QStringLiteral("[ 　\\t]*\r\n[ 　\\t]*"), Options);
    static const Regex lineBreak(QStringLiteral("\r\n"), Options);
    static const Regex sentenceEnd(QStringLiteral("([^0-9０-９][．]+|[。！？]+)"), Options);
    static const Regex replyReference(QStringLiteral("([>＞]{1,2}[0-9０-９]{1,3})"), Options);
    static const Regex quoteAfterText(QStringLiteral("(^|\r\n)([^>＞].*)(\r\n)([>＞])"), Options);
    static const Regex textAfterQuote(QStringLiteral("(^|\r\n)([>＞].*)(\r\n{1,})([^>＞])"), Options);
    static const Regex paragraphEnd(
        QStringLiteral("((((<&&引[0-9]{1,2}用)*|(引[0-9]{1,2}用&&>)*)[>＞ 　\\t]*\r\n){2,})"), Options);
    static const Regex emptyLines(QStringLiteral("(\r\n){3,}&rr;"), Options);
    static const Regex blankPart(QStringLiteral("&rr;(([>＞ 　\\t]*((<&&引[0-9]{1,2}用)*|(引[0-9]{1,2}用&&>)*)"
                                                "\r\n[>＞ 　\\t]*((<&&引[0-9]{1,2}用)*|(引[0-9]{1,2}用&&>)*)){1,}&rr;)"),
        Options);
    static const Regex partStart(QStringLiteral("(<&&前|<&&眼|<&&添)"), Options);
    static const Regex partEnd(QStringLiteral("(後&&>|瑠&&>|付&&>)"), Options);
    static const Regex lastBoundary(QStringLiteral("&rr;$"), Options);

    // A stray CR or LF in the reading header would reach speech; as CR LF it is taken out with the blanks.
    const QString readHeader = lineBreaks.replace(read_header, CrLf);
    m_text = lineBreaks.replace(message, CrLf);
    if (checkAsciiArt(m_text)) {
        setWholeMessage(disp_header, readHeader, message, QStringLiteral("アスキーアートです"));
        return;
    }

    QString d = trimmedSpaces(m_text);
    d = blankTail.replace(d, CrLf);
    d = link.replace(d, QStringLiteral("$1<&&前$2後&&>$4"));
    d = mail.replace(d, QStringLiteral("$1<&&眼$2瑠&&>$3"));
    // One round frees one mail-like piece per link; a link can hold several.
    for (QString previous; previous != d;) {
        previous = d;
        d = mailInLink.replace(d, QStringLiteral("$1$2$4$6$7"));
    }
    d = blanksAroundBreak.replace(d, CrLf);
    if (!d.contains(u'。'))
        d = lineBreak.replace(d, Boundary + CrLf);
    else
        d = sentenceEnd.replace(d, QStringLiteral("$1&rr;"));
    d = replyReference.replace(d, QStringLiteral("&numref;$1"));
    d = quoteAfterText.replace(d, QStringLiteral("$1$2\r\n$3$4"));
    d = textAfterQuote.replace(d, QStringLiteral("$1$2\r\n\r\n$4"));

    QString r = markQuoteLevels(d);
    d.remove(QStringLiteral("&numref;"));
    r.remove(QStringLiteral("&numref;"));
    for (QString *text : { &d, &r }) {
        *text = paragraphEnd.replace(*text, QStringLiteral("$1&rr;"));
        *text = emptyLines.replace(*text, QStringLiteral("\r\n\r\n&rr;"));
    }

    // A join never starts at the boundary in front of the header, so an empty reading header keeps
    // its part in step with the display.
    d = Boundary + d;
    r = Boundary + r;
    for (QString *text : { &d, &r })
        *text = blankPart.replace(*text, QStringLiteral("$1"));
    d = Boundary + disp_header + CrLf + CrLf + d;
    r = Boundary + readHeader + CrLf + CrLf + r;
    for (QString *text : { &d, &r }) {
        *text = partStart.replace(*text, QStringLiteral("&rr;$1"));
        *text = partEnd.replace(*text, QStringLiteral("$1&rr;"));
        *text = lastBoundary.replace(*text, QString());
    }

    m_disp_parts = d.split(Boundary);
    m_read_parts = r.split(Boundary);
    m_count = qint32(m_disp_parts.size() - 1);
    if (m_read_parts.size() < m_disp_parts.size())
        setWholeMessage(disp_header, readHeader, message, m_text);
}

// The message as one part behind the header part.
void PreparedMessage::setWholeMessage(
    const QString &disp_header, const QString &read_header, const QString &display, const QString &reading)
{
    m_disp_parts = QStringList { QString(), disp_header + CrLf + CrLf, display };
    m_read_parts = QStringList { QString(), read_header + CrLf + CrLf, reading };
    m_count = 2;
}

// The reading text of D: quotation marks taken from the line starts, and each quotation block of
// level N enclosed in "<&&引N用" ... "引N用&&>".
QString PreparedMessage::markQuoteLevels(const QString &text) const
{
    static const Regex quoteLine(QStringLiteral("^[>＞]([>＞ 　\\t]*)(.*)"), Options);
    static const Regex endAfterBoundary(QStringLiteral("&rr;(引[0-9]{1,2}用&&>)"), Options);

    if (text.isEmpty())
        return QString();
    const bool endsWithBreak = text.endsWith(CrLf);
    QStringList lines = (CrLf + text).split(CrLf);
    const qsizetype last = lines.size() - 1;
    QStringList prefix(lines.size());
    QStringList suffix(lines.size());

    auto anyQuoted = [&lines]() {
        for (const QString &line : std::as_const(lines)) {
            if (startsWithQuoteMark(line))
                return true;
        }
        return false;
    };
    int level = 0;
    while (level < MaxQuoteLevel && anyQuoted()) {
        ++level;
        const QString number = QString::number(level);
        bool inBlock = false;
        for (qsizetype j = 0; j <= last; ++j) {
            QString &line = lines[j];
            if (!startsWithQuoteMark(line)) {
                if (inBlock) {
                    suffix[j - 1].prepend(QStringLiteral("引") + number + QStringLiteral("用&&>"));
                    inBlock = false;
                }
                continue;
            }
            if (!inBlock) {
                // A part boundary after the marks is no text of the line.
                const QList<Regex::Match> match = quoteLine.execute(line);
                if (!match.isEmpty() && !match.constFirst().groups.value(2).remove(Boundary).isEmpty()) {
                    prefix[j] += QStringLiteral("<&&引") + number + QStringLiteral("用");
                    inBlock = true;
                }
            }
            dropQuoteMark(line);
        }
    }
    // Marks deeper than the highest level: taken out as the deeper rounds would, without markers.
    for (QString &line : lines) {
        qsizetype from = 0;
        while (from < line.size() && (line.at(from) == u'>' || line.at(from) == u'＞'))
            from += from + 1 < line.size() && line.at(from + 1) == u' ' ? 2 : 1;
        line.remove(0, from);
    }

    QString result;
    result.reserve(text.size() + 16 * level);
    for (qsizetype j = 1; j <= last; ++j)
        result += prefix.at(j) + lines.at(j) + suffix.at(j) + CrLf;
    if (endsWithBreak)
        result.chop(2);
    return endAfterBoundary.replace(result, QStringLiteral("$1&rr;"));
}
