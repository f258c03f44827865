/*
 * Holds one message as numbered parts, each with a display text and a reading text. initialize
 * clears the object, has prepare split the message into m_disp_parts and m_read_parts, and then
 * analyseParts sets each part's kind, position and paragraph start and cleans its reading.
 * getMessage moves m_index within 1..m_count and returns the reading text. The other getters and
 * nextPart read the current part or search from it.
 */
#include "PreparedMessage.h"

#include "base/Regex.h"
#include "base/SettingsSource.h"
#include "base/TextCompare.h"

namespace
{

constexpr int Options = Regex::IgnoreCase | Regex::Global;

const QString PastLastPart = QStringLiteral("これ以上の読み上げ文はありません。");

// The number in the last match's first group; 0 when there is none.
int lastNumber(const QList<Regex::Match> &matches)
{
    return matches.isEmpty() ? 0 : matches.constLast().groups.value(1).toInt();
}

bool isLink(const MessagePart &part)
{
    return isLinkPart(part.kind);
}

bool isParagraphTop(const MessagePart &part)
{
    return part.para_top;
}

bool isBlank(QChar c)
{
    // Counts ASCII space, CR, LF, tab and the ideographic space as blanks.
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'　';
}

// Words of the same kind must stay apart; any other character may touch anything.
enum class WordKind { Other, Digit, Latin };

WordKind wordKind(QChar c)
{
    if (c.isDigit())
        return WordKind::Digit;
    if (c.isLetter() && c.script() == QChar::Script_Latin)
        return WordKind::Latin;
    return WordKind::Other;
}

// The reading text without line breaks and blanks, which the speech engine would read as pauses
// or not at all; a run of them between two Latin letters or two digits becomes one space, so that
// "hello hello" or "2000/10/02 15:20" is not heard as one word or one number.
QString withoutBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (!isBlank(text.at(i))) {
            out.append(text.at(i++));
            continue;
        }
        while (i < text.size() && isBlank(text.at(i)))
            ++i;
        if (!out.isEmpty() && i < text.size()) {
            // Example: in "2000/10/02 15:20", '2' is followed by blanks and then '1'. Both are
            // digits, so one space is kept. Between two kana the blanks simply vanish.
            const WordKind kind = wordKind(out.back());
            if (kind != WordKind::Other && kind == wordKind(text.at(i)))
                out.append(u' ');
        }
    }
    return out;
}

} // namespace

void PreparedMessage::initialize(
    const SettingsSource &settings, const QString &message, const QString &disp_header, const QString &read_header)
{
    clear();
    m_settings = &settings;
    prepare(message, disp_header, read_header);
    analyseParts();
}

void PreparedMessage::clear()
{
    m_disp_parts.clear();
    m_read_parts.clear();
    m_parts.clear();
    m_text.clear();
    m_count = 0;
    m_index = 0;
}

// Kinds, quotation levels, positions and paragraph starts of the parts; the reading texts lose
// their markers and blanks.
void PreparedMessage::analyseParts()
{
    static const Regex quoteStart(QStringLiteral("<&&引([0-9]{1,2})用"), Options);
    static const Regex quoteEnd(QStringLiteral("引([0-9]{1,2})用&&>"), Options);
    static const Regex link(QStringLiteral("<&&前([^後]+)後&&>"), Options);
    static const Regex mail(QStringLiteral("<&&眼([^瑠]+)瑠&&>"), Options);

    // With the announce setting "1", each quotation marker becomes a spoken notice carrying its
    // level; otherwise it is removed.
    const bool announce = m_settings && m_settings->value(Setting::AnnounceQuoteLevels) == QLatin1String("1");
    // Element 0 stays all zero, so part 1 starts at offset 0.
    m_parts = QList<MessagePart>(m_count + 1);
    // The level carries across parts: a quotation opened in one part covers the following parts
    // until a part holds its end marker.
    int level = 0;
    for (qint32 i = 1; i <= m_count; ++i) {
        MessagePart &part = m_parts[i];
        QString &display = m_disp_parts[i];
        QString &reading = m_read_parts[i];
        part.kind = PartKind::Plain;
        if (i == 1)
            part.para_top = true;

        const QList<Regex::Match> starts = quoteStart.execute(reading);
        if (!starts.isEmpty()) {
            level = lastNumber(starts);
            part.kind = quotationPart(level);
            reading = quoteStart.replace(reading, announce ? QStringLiteral("($1段目引用開始)") : QString());
        }
        const QList<Regex::Match> ends = quoteEnd.execute(reading);
        if (!ends.isEmpty()) {
            const int closed = lastNumber(ends);
            part.kind = quotationPart(closed);
            // Example: a part that holds "<&&引2用" sets the level to 2. A later part with "引2用&&>"
            // is still level 2 itself and leaves level 1 for the parts after it.
            level = closed - 1;
            reading = quoteEnd.replace(reading, announce ? QStringLiteral("($1段目引用おわり)") : QString());
        } else if (level >= 1) {
            part.kind = quotationPart(level);
        }

        // Links and mail addresses override the quotation kind. Mail is tested last, so it wins
        // when a part holds both. The test runs on the display text, and the markers are removed
        // from both texts.
        if (link.test(display)) {
            display = link.replace(display, QStringLiteral("$1"));
            reading = link.replace(reading, QStringLiteral("$1"));
            part.kind = PartKind::Link;
        }
        if (mail.test(display)) {
            display = mail.replace(display, QStringLiteral("$1"));
            reading = mail.replace(reading, QStringLiteral("$1"));
            part.kind = PartKind::MailAddress;
        }

        part.length = qint32(display.size());
        // Each part starts where the previous one ends. Example: if part 1 has length 10, part 2
        // starts at 10.
        part.start = m_parts.at(i - 1).start + m_parts.at(i - 1).length;
        // A display text ending in a blank line makes the next part begin a paragraph.
        if (display.endsWith(QLatin1String("\r\n\r\n")) && i < m_count)
            m_parts[i + 1].para_top = true;
        // Blanks are removed last, once the markers are gone, so that letters joined by a marker
        // are judged as neighbours.
        reading = withoutBlanks(reading);
    }
}

QString PreparedMessage::getMessage(qint32 move, PartKind &kind, bool absolute)
{
    // The sum is taken in 64 bits, so a large move cannot overflow. Anything at or below 0 goes to
    // part 1.
    qint64 index = absolute ? qint64(move) : qint64(m_index) + move;
    if (index <= 0)
        index = 1;
    if (index > m_count) {
        // Example: with 5 parts, index 4 and move 3 give 7. m_index becomes 5 and the notice is
        // returned.
        m_index = m_count;
        return PastLastPart;
    }
    m_index = qint32(index);
    kind = m_parts.at(m_index).kind;
    return m_read_parts.at(m_index);
}

QString PreparedMessage::getOrgMessage(qint32 &idx) const
{
    if (idx == -1)
        idx = m_index;
    // Index 0 passes this check and returns the empty element 0.
    if (idx < 0 || idx > m_count || idx >= m_disp_parts.size())
        return QString();
    return m_disp_parts.at(idx);
}

void PreparedMessage::getOrgMessages(QStringList &item) const
{
    // Element 0 is skipped, so item[k - 1] is part k.
    item = m_disp_parts.mid(1, m_count);
}

QString PreparedMessage::getOrgMessagesText() const
{
    return m_disp_parts.mid(1, m_count).join(QString());
}

void PreparedMessage::getOrgMessagePos(qint32 &start, qint32 &length) const
{
    // Before any part has been fetched, getPart gives a zero start and length.
    const MessagePart part = getPart(m_index);
    start = part.start;
    length = part.length;
}

void PreparedMessage::rewindIndex()
{
    // Stops at 0, the state before any part has been fetched.
    if (m_index > 0)
        --m_index;
}

qint32 PreparedMessage::nextPart(bool back_search, bool (*wanted)(const MessagePart &)) const
{
    if (back_search) {
        // Searches backward from the part before the current one, capped at the last part.
        // Searches forward from the part after it, starting no lower than 1. 64-bit arithmetic
        // keeps the bounds correct for any value passed to setIndex. Part 0 is never returned, so
        // 0 means none was found.
        for (qint64 i = qMin<qint64>(qint64(m_index) - 1, m_count); i >= 1; --i) {
            if (wanted(m_parts.at(i)))
                return qint32(i);
        }
        return 0;
    }
    for (qint64 i = qMax<qint64>(qint64(m_index) + 1, 1); i <= m_count; ++i) {
        if (wanted(m_parts.at(i)))
            return qint32(i);
    }
    return 0;
}

qint32 PreparedMessage::getNextLink(bool back_search) const
{
    return nextPart(back_search, isLink);
}

qint32 PreparedMessage::getNextParagraph(bool back_search) const
{
    return nextPart(back_search, isParagraphTop);
}

qint32 PreparedMessage::getCurrentLinePos() const
{
    return getPart(m_index).start;
}

MessagePart PreparedMessage::getPart(qint32 idx) const
{
    return validPart(idx) ? m_parts.at(idx) : MessagePart();
}

// Five characters typical of ASCII art, compared as text (so the half-width "\" and "^" count as
// "＼" and "＾"), make a message art. A share-of-ideographic-spaces test is not used: the count decides.
bool PreparedMessage::checkAsciiArt(const QString &message) const
{
    if (!m_settings || m_settings->value(Setting::AsciiArtFilter) != QLatin1String("1"))
        return false;
    // Folding both strings makes width variants compare equal.
    static const QString artCharacters = TextCompare::fold(QStringLiteral("￣|∧＼Д∬∀＾´｀从"));
    const QString folded = TextCompare::fold(message);
    int counted = 0;
    for (const QChar c : folded) {
        // Each occurrence counts, repeats included. Example: "∧∧∧∧∧" is art, and the loop stops at
        // the fifth character.
        if (artCharacters.contains(c) && ++counted == 5)
            return true;
    }
    return false;
}
