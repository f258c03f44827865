// Message preparation on arbitrary input: the first byte chooses settings 7 and 17 and whether the
// rest is UTF-16 (so lone surrogates occur) or UTF-8; the text is cut at U+001F into body, display
// header and reading header. The parts must tile the display text, the header must be part 1 and
// begin a paragraph, reading texts must be fit for speech, and each part must read what it shows.
#include "base/SettingsSource.h"
#include "text/PreparedMessage.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

namespace
{

class Settings : public SettingsSource
{
public:
    QString aa;
    QString quote;
    QString value(Setting setting) const override
    {
        return setting == Setting::AsciiArtFilter ? aa : setting == Setting::AnnounceQuoteLevels ? quote : QStringLiteral("0");
    }
};

const QString PastLastPart = QStringLiteral("これ以上の読み上げ文はありません。");

// Every marker holds "&&", "&rr;" or "&numref;".
bool holdsMarkerText(const QString &text)
{
    for (const char *marker : { "&&", "&rr;", "&numref;" }) {
        if (text.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

// What a part says, without the characters that the reading drops or the display keeps for layout.
QString spoken(QString text)
{
    for (const QChar c : { u'>', u'＞', u' ', u'　', u'\t', u'\r', u'\n' })
        text.remove(c);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    Settings settings;
    settings.aa = (data[0] & 1) ? QStringLiteral("1") : QStringLiteral("0");
    settings.quote = (data[0] & 2) ? QStringLiteral("1") : QStringLiteral("0");
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype restSize = qsizetype(size - 1);
    const QString text = (data[0] & 4) ? QString(reinterpret_cast<const QChar *>(rest), restSize / 2)
                                       : QString::fromUtf8(rest, restSize);
    const QStringList fields = text.split(QChar(0x1F));
    const QString body = fields.value(0);
    const QString dispHeader = fields.value(1);
    const QString readHeader = fields.size() > 2 ? fields.value(2) : dispHeader;

    PreparedMessage m;
    m.initialize(settings, body, dispHeader, readHeader);
    const qint32 count = m.getMessageMaxNum();
    check(count >= 1);
    check(m.getIndex() == 0);

    // The parts tile the display text; the header is part 1 and begins a paragraph.
    qint32 at = 0;
    for (qint32 i = 1; i <= count; ++i) {
        qint32 idx = i;
        const MessagePart part = m.getPart(i);
        check(part.start == at);
        check(part.length == m.getOrgMessage(idx).size());
        check(part.kind == PartKind::Plain || isLinkPart(part.kind)
            || (part.kind >= PartKind::Quotation && part.kind <= quotationPart(PreparedMessage::MaxQuoteLevel)));
        at += part.length;
    }
    check(m.getOrgMessagesText().size() == at);
    check(m.getPart(1).para_top);
    qint32 one = 1;
    check(m.getOrgMessage(one).startsWith(dispHeader + QStringLiteral("\r\n\r\n")));

    // Reading every part in order.
    // Text that looks like a marker once blanks, line breaks or quotation marks are gone is the
    // poster's own and may be read as it is.
    const bool markersFromInput = holdsMarkerText(spoken(text));
    const bool art = m.checkAsciiArt(body);
    qint32 fetched = 0;
    while (m.haveMessage()) {
        PartKind lineType = PartKind(-1);
        const QString reading = m.getMessage(1, lineType, false);
        ++fetched;
        check(m.getIndex() == fetched);
        check(lineType == m.getPart(fetched).kind);
        for (const QChar c : { u'\r', u'\n', u'　', u'\t' })
            check(!reading.contains(c));
        // A space only between two digits or two Latin letters.
        for (qsizetype i = reading.indexOf(u' '); i >= 0; i = reading.indexOf(u' ', i + 1)) {
            check(i > 0 && i + 1 < reading.size());
            const QChar before = reading.at(i - 1);
            const QChar after = reading.at(i + 1);
            const auto latin = [](QChar c) { return c.isLetter() && c.script() == QChar::Script_Latin; };
            check((before.isDigit() && after.isDigit()) || (latin(before) && latin(after)));
        }
        if (!markersFromInput) {
            check(!holdsMarkerText(reading));
            qint32 idx = fetched;
            if (fetched > 1 && !art && settings.quote != QLatin1String("1"))
                check(spoken(reading) == spoken(m.getOrgMessage(idx)));
        }
    }
    check(fetched == count);
    PartKind lineType = PartKind(-1);
    check(m.getMessage(1, lineType, false) == PastLastPart);
    check(m.getIndex() == count && lineType == PartKind(-1));
    return 0;
}
