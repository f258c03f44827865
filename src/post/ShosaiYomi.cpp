/*
 * Builds a character-to-reading table from three code page 932 dictionaries and reads text with
 * it. Each file is decoded into an m_texts slot; every good line becomes an Entry whose readings
 * are views into that slot, and m_index maps its UTF-16 code to the entry's number. shosaiYomi
 * spells each character with width, class and case words emitted only on change, namerakaYomi
 * names selected symbols in running text, and asciiYomi reads one typed single-byte character.
 */
#include "post/ShosaiYomi.h"

#include <QFile>

#include "base/Cp932.h"
#include "base/LineFile.h"

namespace
{

const QString kPitch0 = QStringLiteral("&&pitch;0");
const QString kPitch1 = QStringLiteral("&&pitch;1");
const QString kPitch2 = QStringLiteral("&&pitch;2");
const QString kHalf = QStringLiteral("ﾊﾝｶｸ");
const QString kFull = QStringLiteral("ｾﾞﾝｶｸ");
const QString kSmall = QStringLiteral("ｺﾓｼﾞﾉ");
const QString kCapital = QStringLiteral("ｵｵﾓｼﾞﾉ");
const QString kSeparator = QStringLiteral("|");

// Only these classes have a name; any other class gives an empty string, so a change to it adds
// nothing.
QString className(int cls)
{
    switch (cls) {
    case 2: return QStringLiteral("ﾋﾗｶﾞﾅ");
    case 3: return QStringLiteral("ｶﾀｶﾅ");
    case 5: return QStringLiteral("ｷﾞﾘｼｬ");
    case 6: return QStringLiteral("ﾛｼｱ");
    case 8: return QStringLiteral("ﾛｰﾏｽｰｼﾞ");
    case 12: return QStringLiteral("ｹｲｾﾝ");
    case 13: return QStringLiteral("ｷｺﾞｰ");
    default: return {};
    }
}

// Classes that come in half and full width; only for them is the width said.
bool hasWidth(int cls)
{
    switch (cls) {
    case 3: case 4: case 7: case 10: case 11: case 13: case 14: case 15: return true;
    default: return false;
    }
}

// A single-byte character of code page 932: ASCII and the half-width katakana.
bool isSingleByte(char32_t c)
{
    return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
}

// The code point at i of s and its length in UTF-16 units (a lone surrogate is one unit).
char32_t codePointAt(QStringView s, qsizetype i, int *units)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

// A decimal number from 0 to max.
bool parseSmall(QStringView field, int max, int *out)
{
    // At most three digits keeps v below 1000 with no overflow; "0255", "-1" and "" fail, "255"
    // passes for max 255.
    if (field.isEmpty() || field.size() > 3)
        return false;
    int v = 0;
    for (const QChar c : field) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v > max)
        return false;
    *out = v;
    return true;
}

// The case words said when the case changes.
QString caseWords(int cls, int letterCase)
{
    // Classes 2 and 3 say only small, class 4 only capital, classes 5, 6 and 8 both; any other
    // pair says nothing.
    if ((cls == 2 || cls == 3) && letterCase == 2)
        return kSmall;
    if (cls == 4 && letterCase == 1)
        return kCapital;
    if (cls == 5 || cls == 6 || cls == 8) {
        if (letterCase == 1)
            return kCapital;
        if (letterCase == 2)
            return kSmall;
    }
    return {};
}

} // namespace

ShosaiYomi::ShosaiYomi()
    : m_index(std::make_unique<std::array<quint16, 0x10000>>())
{
    reset();
}

void ShosaiYomi::reset()
{
    m_entries.clear();
    m_entries.reserve(MaxEntries);
    for (QString &text : m_texts)
        text.clear();
    m_index->fill(0);
    const QStringView lineBreak = u"ｶｲｷﾞｮｰ";
    const QStringView tab = u"ﾀﾌﾞ";
    // CR, LF and tab come built in as entries 1 to 3, viewing string literals that outlive any
    // reset; they count toward MaxEntries.
    addEntry(U'\r', {lineBreak, {}, lineBreak, 15, 0, true});
    addEntry(U'\n', {lineBreak, {}, lineBreak, 15, 0, true});
    addEntry(U'\t', {tab, {}, tab, 15, 0, true});
}

void ShosaiYomi::load(const QString &folder)
{
    load(folder + QStringLiteral("/kigou95_b.txt"), folder + QStringLiteral("/kigou95_a.txt"),
         folder + QStringLiteral("/tankan95.txt"));
}

void ShosaiYomi::load(const QString &kigouB, const QString &kigouA, const QString &tankan)
{
    QByteArray bytes[3];
    bool have[3] = {false, false, false};
    const QString *const paths[3] = {&kigouB, &kigouA, &tankan};
    // have[] stays false from the first file that cannot be opened on, so loadBytes stops there as
    // well.
    for (int i = 0; i < 3; ++i) {
        QFile file(*paths[i]);
        if (!file.open(QIODevice::ReadOnly))
            break; // a missing file ends the loading
        bytes[i] = file.readAll();
        have[i] = true;
    }
    loadBytes(bytes[0], bytes[1], bytes[2], have[0], have[1], have[2]);
}

void ShosaiYomi::loadBytes(const QByteArray &kigouB, const QByteArray &kigouA, const QByteArray &tankan,
                           bool haveB, bool haveA, bool haveTankan)
{
    // reset comes first so the old entries are gone before any m_texts slot their views point into
    // is overwritten.
    reset();
    if (!haveB || !loadFile(kigouB, FileKind::Single, m_texts[0]))
        return;
    if (!haveA || !loadFile(kigouA, FileKind::Double, m_texts[1]))
        return;
    applyExceptions();
    if (haveTankan)
        loadFile(tankan, FileKind::Kanji, m_texts[2]);
}

bool ShosaiYomi::loadFile(const QByteArray &bytes, FileKind kind, QString &text)
{
    text = Cp932::decode(bytes);
    const QChar separator = kind == FileKind::Kanji ? QLatin1Char(' ') : QLatin1Char('\t');
    const qsizetype fieldCount = kind == FileKind::Kanji ? 4 : 5;
    bool room = true;
    const bool invalidBytes = text.contains(QChar::ReplacementCharacter);
    LineFile::forEachLine(QStringView(text), [&](QStringView line) {
        if (invalidBytes && line.contains(QChar::ReplacementCharacter))
            return true; // bytes that are not code page 932
        QStringView fields[5];
        qsizetype n = 0;
        qsizetype start = 0;
        // A line with too many fields, a trailing separator included, is skipped, e.g.
        // "A\tb\tc\t1\t4\t" has a sixth field.
        for (;;) {
            const qsizetype at = line.indexOf(separator, start);
            if (n == fieldCount)
                return true; // too many fields
            fields[n++] = line.sliced(start, (at < 0 ? line.size() : at) - start);
            if (at < 0)
                break;
            start = at + 1;
        }
        // The key must be one UTF-16 unit, so characters outside the BMP never get an entry, and
        // must be single-byte exactly in the single-byte file.
        if (n != fieldCount || fields[0].size() != 1)
            return true;
        const char32_t c = fields[0][0].unicode();
        if (isSingleByte(c) != (kind == FileKind::Single) || QChar::isSurrogate(c))
            return true;
        Entry entry;
        if (kind == FileKind::Kanji) {
            entry.main = fields[2];
            entry.plain = fields[3];
            entry.charClass = 1;
        } else {
            int letterCase = 0;
            int cls = 0;
            if (!parseSmall(fields[3], 255, &letterCase) || !parseSmall(fields[4], 15, &cls))
                return true;
            entry.phonetic = fields[1];
            entry.main = fields[2];
            entry.plain = entry.main;
            entry.letterCase = quint8(letterCase);
            entry.charClass = quint8(cls);
        }
        entry.half = kind == FileKind::Single;
        room = addEntry(c, std::move(entry));
        return room;
    });
    return room;
}

bool ShosaiYomi::addEntry(char32_t c, Entry entry)
{
    if (m_entries.size() >= MaxEntries)
        return false;
    m_entries.append(std::move(entry));
    (*m_index)[c] = quint16(m_entries.size());
    return true;
}

void ShosaiYomi::applyExceptions()
{
    // For these kana the phonetic field becomes the default reading; characters with no entry are
    // passed over.
    for (const QChar c : QStringLiteral("ﾝｦんをンヲゐゑヰヱヴ")) {
        const quint16 n = (*m_index)[c.unicode()];
        if (n != 0)
            m_entries[n - 1].main = m_entries[n - 1].phonetic;
    }
}

const ShosaiYomi::Entry *ShosaiYomi::entryOf(char32_t c) const
{
    if (c > 0xFFFF)
        return nullptr; // not in code page 932
    const quint16 n = (*m_index)[c];
    return n == 0 ? nullptr : &m_entries[n - 1];
}

QString ShosaiYomi::shosaiYomi(QStringView str, bool phonetic, bool normal, bool pitch) const
{
    qsizetype count = 0;
    // Counts code points only up to two: "あ" or one surrogate pair gives 1, "あい" gives 2.
    for (qsizetype i = 0; i < str.size() && count < 2; ++count) {
        int units = 1;
        codePointAt(str, i, &units);
        i += units;
    }
    const bool single = count == 1;

    QString out;
    QString lastMarker;
    int lastClass = 0;
    int lastCase = 0;
    int cls = 0;
    int letterCase = 0;
    bool half = false;
    for (qsizetype i = 0; i < str.size();) {
        int units = 1;
        const char32_t c = codePointAt(str, i, &units);
        i += units;
        QStringView r;
        if (const Entry *e = entryOf(c)) {
            cls = e->charClass;
            letterCase = e->letterCase;
            half = e->half;
            // Phonetic wins when asked for and present; else normal mode, or class 2 or 3 inside a
            // longer text, takes plain instead of main.
            if (!e->phonetic.isEmpty() && phonetic)
                r = e->phonetic;
            else if (normal || ((cls == 2 || cls == 3) && !single))
                r = e->plain;
            else
                r = e->main;
        }
        // cls, letterCase and half live outside the loop, so after the first character one with no
        // entry repeats the previous state and adds only its separator.
        QString marker = lastMarker;
        if (!hasWidth(cls)) {
            if (pitch)
                marker = kPitch0;
        } else if (half) {
            marker = pitch ? kPitch2 : kHalf;
        } else {
            marker = pitch ? (cls == 3 ? kPitch1 : kPitch0) : kFull;
        }
        if (marker != lastMarker) {
            out += marker;
            lastMarker = marker;
        }
        if (cls != lastClass) {
            // With pitch, classes 2 and 3 get no class name, but lastClass still follows them so
            // later changes are measured right.
            if (!(pitch && (cls == 2 || cls == 3)))
                out += className(cls);
            lastClass = cls;
        }
        if (letterCase != lastCase) {
            out += caseWords(cls, letterCase);
            lastCase = letterCase;
        }
        out += r;
        if (!normal)
            out += kSeparator;
    }
    return out;
}

QString ShosaiYomi::namerakaYomi(QStringView str, const QString &kutenRead, const QString &kakkoRead,
                                 const QString &kigouRead) const
{
    // A switch is on only for exactly "1".
    const bool kuten = kutenRead == QLatin1String("1");
    const bool kakko = kakkoRead == QLatin1String("1");
    const bool kigou = kigouRead == QLatin1String("1");
    QString out;
    out.reserve(str.size());
    char32_t previous = 0;
    bool havePrevious = false;
    QString p;
    int n = 0;
    bool named = false;
    // Ends a run of n equal named symbols, the first already written: 2 adds the name once more, 3
    // twice, and five in a row add "が5個|".
    const auto finishRun = [&] {
        if (n == 2) {
            out += p;
        } else if (n == 3) {
            out += p;
            out += p;
        } else if (n > 3) {
            out += QStringLiteral("が") + QString::number(n) + QStringLiteral("個") + kSeparator;
        }
    };
    for (qsizetype i = 0; i < str.size();) {
        int units = 1;
        const char32_t c = codePointAt(str, i, &units);
        const QStringView chars = str.sliced(i, units);
        i += units;
        if (havePrevious && c == previous && named) {
            ++n;
            continue;
        }
        finishRun();
        const Entry *e = entryOf(c);
        const int cls = e ? e->charClass : 0;
        // Classes 1, 2, 3, 4, 7 and 15 are never named; 11 needs kuten, 10 kakko and any other
        // class kigou; a character with no entry is copied.
        const bool nameIt = e && cls != 1 && cls != 2 && cls != 3 && cls != 4 && cls != 7 && cls != 15
            && ((kuten && cls == 11) || (kakko && cls == 10) || (kigou && cls != 10 && cls != 11));
        if (nameIt) {
            p = e->main.toString(); // the reading of a character read alone in a longer text
            out += p;
            out += kSeparator;
            named = true;
        } else {
            out += chars;
            named = false;
        }
        previous = c;
        havePrevious = true;
        n = 1;
    }
    finishRun();
    return out;
}

QString ShosaiYomi::asciiYomi(char32_t c, bool phonetic, bool pitch) const
{
    if (!isSingleByte(c))
        return {};
    const Entry *e = entryOf(c);
    if (!e)
        return {};
    // Single-byte characters always get the half-width marker, or kPitch2 with pitch, and never a
    // class name.
    QString out = pitch ? kPitch2 : kHalf;
    const int cls = e->charClass;
    if ((cls == 2 || cls == 3) && e->letterCase == 2)
        out += kSmall;
    else if (cls == 4 && e->letterCase == 1)
        out += kCapital;
    else if (cls == 5 || cls == 6 || cls == 8)
        out += caseWords(cls, e->letterCase);
    // plain still holds the loaded main field, so the readings applyExceptions set are not used
    // here.
    out += !e->phonetic.isEmpty() && phonetic ? e->phonetic : e->plain;
    return out;
}
