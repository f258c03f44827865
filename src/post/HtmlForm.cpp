/*
 * Scans an HTML page for form, end-of-form and input tags without building a tree. forEachTag
 * walks each '<' and skips comments. readTag reads the tag name and its attributes, decoding
 * values with EntityDecoder. parse turns that tag stream into forms holding the inputs they would
 * send, and lastInputValue keeps the value of the last input with a given name.
 */
#include "post/HtmlForm.h"

#include "base/EntityDecoder.h"

#include <QHash>

namespace
{

struct Tag {
    QString name; // lower case; "/form" for an end tag
    QHash<QString, QString> attributes; // names lower case; the first of a name counts
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Reads the tag starting at page[at] == '<'; at is left after its '>' (or at the end).
Tag readTag(const QString &page, qsizetype &at)
{
    Tag tag;
    const qsizetype n = page.size();
    qsizetype i = at + 1;
    const qsizetype nameStart = i;
    // The name ends at a space, at '>' or at a '/' after its first character; so "</form>" keeps
    // its slash as "/form", while "<input/>" gives "input".
    while (i < n && !isSpace(page[i]) && page[i] != u'>' && !(page[i] == u'/' && i > nameStart))
        ++i;
    tag.name = page.mid(nameStart, i - nameStart).toLower();
    while (i < n && page[i] != u'>') {
        // Spaces and slashes between attributes, as in a closing "/>", are stepped over.
        if (isSpace(page[i]) || page[i] == u'/') {
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        while (i < n && !isSpace(page[i]) && page[i] != u'=' && page[i] != u'>' && page[i] != u'/')
            ++i;
        const QString key = page.mid(keyStart, i - keyStart).toLower();
        while (i < n && isSpace(page[i]))
            ++i;
        QString value;
        if (i < n && page[i] == u'=') {
            ++i;
            while (i < n && isSpace(page[i]))
                ++i;
            if (i < n && (page[i] == u'"' || page[i] == u'\'')) {
                const QChar quote = page[i];
                // An unclosed quote takes the rest of the page as the value and ends the tag
                // there.
                const qsizetype end = page.indexOf(quote, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                value = page.mid(i + 1, stop - i - 1);
                i = end < 0 ? n : end + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value runs to a space or '>', so slashes inside it are kept, e.g.
                // action=/test/bbs.cgi.
                while (i < n && !isSpace(page[i]) && page[i] != u'>')
                    ++i;
                value = page.mid(valueStart, i - valueStart);
            }
        }
        // The first occurrence of a name wins, and an attribute without '=' gets an empty value.
        if (!key.isEmpty() && !tag.attributes.contains(key))
            tag.attributes.insert(key, EntityDecoder::decode(value));
    }
    // at moves past '>', so the next search starts after this tag; a tag left open at the end of
    // the page stops the scan.
    at = i < n ? i + 1 : n;
    return tag;
}

// Calls visit(tag) for every form, end-of-form and input tag of the page.
template <typename Visit>
void forEachTag(const QString &page, Visit &&visit)
{
    qsizetype at = 0;
    while ((at = page.indexOf(u'<', at)) >= 0) {
        // Comments are skipped whole, so tags inside them are never read; an unclosed comment ends
        // the scan.
        if (page.mid(at, 4) == u"<!--") {
            const qsizetype end = page.indexOf(QLatin1String("-->"), at + 4);
            at = end < 0 ? page.size() : end + 3;
            continue;
        }
        const Tag tag = readTag(page, at);
        if (tag.name == u"form" || tag.name == u"/form" || tag.name == u"input")
            visit(tag);
    }
}

// What an input sends: hidden and text inputs, and a submit button that has a name.
bool sends(const Tag &input)
{
    // A missing type counts as text, and an input without a name never sends.
    const QString type = input.attributes.value(QStringLiteral("type"), QStringLiteral("text")).toLower();
    if (input.attributes.value(QStringLiteral("name")).isEmpty())
        return false;
    return type == u"hidden" || type == u"text" || type == u"submit";
}

} // namespace

QList<HtmlForm> HtmlForm::parse(const QString &page)
{
    QList<HtmlForm> forms;
    bool inForm = false;
    forEachTag(page, [&](const Tag &tag) {
        if (tag.name == u"form") {
            // Every form tag starts a new form, even when the one before was not closed.
            forms.append(HtmlForm { tag.attributes.value(QStringLiteral("action")), {} });
            inForm = true;
        } else if (tag.name == u"/form") {
            inForm = false;
        } else if (sends(tag)) {
            if (!inForm) {
                forms.append(HtmlForm {});
                inForm = true; // later stray inputs join it until a form starts
            }
            forms.last().fields.append(
                FormField { tag.attributes.value(QStringLiteral("name")), tag.attributes.value(QStringLiteral("value")) });
        }
    });
    return forms;
}

QString HtmlForm::lastInputValue(const QString &page, const QString &name)
{
    QString found;
    forEachTag(page, [&](const Tag &tag) {
        if (tag.name == u"input"
            && tag.attributes.value(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0)
            found = tag.attributes.value(QStringLiteral("value"), QStringLiteral(""));
    });
    return found;
}
