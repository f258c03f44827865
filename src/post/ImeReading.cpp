/*
 * Speaks what the input method does to a text box's composition. inputMethod sorts each update
 * into a commit, a conversion (a target range is marked) or plain typing. committed, converted and
 * typed voice the update and set the box's ImeFlags. Between updates the object keeps the last
 * composition and cursor, the last clause and its number, the typed kana and the last converted
 * preedit, which decide what the next update says. forgetComposition clears them on attach and
 * after a commit. With the screen-reader setting on, nothing of its own is spoken, and the voice
 * is stopped at times.
 */
#include "post/ImeReading.h"

#include "base/SettingsSource.h"
#include "platform/MecabTagger.h"
#include "post/ShosaiYomi.h"
#include "post/SpeakTextBox.h"
#include "post/TextBoxPort.h"
#include "post/TextBoxText.h"

namespace
{

bool isOn(const SettingsSource &settings, Setting s)
{
    // A setting is on only when its value is exactly "1".
    return settings.value(s) == QLatin1String("1");
}

// The code point at pos of s.
QString codePointAt(const QString &s, qsizetype pos)
{
    if (pos < 0 || pos >= s.size())
        return {};
    // A surrogate pair is returned whole, so a character outside the BMP is read as one; a lone
    // surrogate comes back alone.
    if (s[pos].isHighSurrogate() && pos + 1 < s.size() && s[pos + 1].isLowSurrogate())
        return s.mid(pos, 2);
    return s.mid(pos, 1);
}

} // namespace

ImeReading::ImeReading(SpeakTextBox &box, const ShosaiYomi &yomi, const SettingsSource &settings,
                       TextBoxVoice &voice, ClauseReading clauseReading)
    : m_box(box)
    , m_yomi(yomi)
    , m_settings(settings)
    , m_voice(voice)
    , m_clauseReading(std::move(clauseReading))
{
}

QString ImeReading::mecabReading(const MecabTagger &tagger, const QString &text)
{
    QString reading;
    for (const MecabWord &w : tagger.parse(text))
        reading += w.pronunciation.isEmpty() ? w.surface : w.pronunciation;
    return reading;
}

void ImeReading::attach()
{
    forgetComposition();
}

void ImeReading::forgetComposition()
{
    m_lastComp.clear();
    m_lastCursor = 0;
    m_lastClauseNo = 0;
    m_lastClause.clear();
    m_kana.clear();
    m_converted.clear();
}

bool ImeReading::coop() const
{
    return isOn(m_settings, Setting::ScreenReaderUse);
}

QString ImeReading::conv(const QString &s) const
{
    return m_yomi.shosaiYomi(s, isOn(m_settings, Setting::ImePhonetic), false, isOn(m_settings, Setting::ImeKind));
}

QString ImeReading::move(const QString &s) const
{
    return m_yomi.shosaiYomi(s, isOn(m_settings, Setting::MovePhonetic), true, isOn(m_settings, Setting::MoveKind));
}

void ImeReading::say(const QString &text)
{
    if (!text.isEmpty())
        m_voice.speak(text);
}

void ImeReading::setOpen(bool open)
{
    ImeFlags &flags = m_box.ime();
    // An unchanged state says nothing, so announcements come only on a change.
    if (open == flags.open)
        return;
    if (coop()) {
        m_voice.stop();
    } else {
        say(open ? QStringLiteral("IMEオン") : QStringLiteral("IMEオフ"));
    }
    // Closing ends any composition; opening leaves composing as it was.
    if (!open)
        flags.composing = false;
    flags.open = open;
}

void ImeReading::inputMethod(const ImeUpdate &update)
{
    if (!m_box.box())
        return;
    ImeFlags &flags = m_box.ime();
    // No input method here reports whether it is on; one that composes is.
    if (!update.preedit.isEmpty())
        flags.open = true;
    // One update can carry both a commit and a new preedit. The commit is spoken first, and since
    // committed forgets the composition, the preedit is then handled as a fresh one.
    if (!update.commit.isEmpty()) {
        committed(update.commit);
        if (update.preedit.isEmpty())
            return;
    }
    if (!update.preedit.isEmpty()) {
        // A target range marks a conversion; without one, the update is typing.
        if (update.targetStart >= 0)
            converted(update);
        else
            typed(update);
        return;
    }
    // An update without composition: the composition was cleared. Qt also sends empty updates
    // when nothing was composed; those say nothing.
    if (!flags.composing && !flags.converting && m_lastComp.isEmpty())
        return;
    if (!coop())
        say(QStringLiteral("クリア"));
    m_lastComp.clear();
    m_lastCursor = 0;
    m_lastClauseNo = 0;
    m_kana.clear();
    // The key that cleared it went to the input method, not to the box: end the composition here.
    flags.composing = false;
    flags.converting = false;
}

void ImeReading::committed(const QString &commit)
{
    ImeFlags &flags = m_box.ime();
    if (!coop() && !m_box.box()->isLocked()) {
        // The reading of the result: the kana typed for it when the whole conversion was committed,
        // else the result as typed (kana) or its reading from MeCab.
        QString reading;
        // A lone half-width or full-width space committed with nothing composed is read as a
        // character, with the IME phonetic and kind settings.
        if (m_kana.isEmpty() && (commit == u" " || commit == u"　")) // Space with nothing composed
            reading = m_yomi.shosaiYomi(commit, isOn(m_settings, Setting::ImePhonetic), true,
                                        isOn(m_settings, Setting::ImeKind));
        else if (!m_kana.isEmpty() && (commit == m_converted || commit == m_kana))
            reading = m_kana;
        else if (m_clauseReading)
            reading = m_clauseReading(commit);
        say(reading.isEmpty() ? commit : reading);
    }
    flags.converting = false;
    flags.composing = false;
    flags.justCommitted = true;
    forgetComposition();
}

void ImeReading::converted(const ImeUpdate &update)
{
    ImeFlags &flags = m_box.ime();
    const QString target = update.preedit.mid(update.targetStart, update.targetLength);
    const QString range = m_settings.value(Setting::ImeRange);
    QString clause;
    int clauseNo = 0;
    // In range 1, clauseNo is one plus the number of clause starts before the target; e.g. starts
    // {0, 2, 5} with the target at 5 give 3.
    if (range == QLatin1String("1")) {
        clause = m_clauseReading ? m_clauseReading(target) : target;
        clauseNo = 1;
        for (const qsizetype start : update.clauseStarts) {
            if (start < update.targetStart)
                ++clauseNo;
        }
    }
    if (!coop()) {
        QString text;
        if (range == QLatin1String("0"))
            text = conv(target);
        else if (range == QLatin1String("1"))
            text = (clause == m_lastClause && clauseNo == m_lastClauseNo) || !flags.converting ? conv(update.preedit)
                                                                                               : conv(target);
        else if (range == QLatin1String("2"))
            text = flags.converting ? conv(target) : conv(update.preedit);
        else if (range == QLatin1String("3"))
            text = conv(update.preedit);
        say(text);
    }
    flags.converting = true;
    flags.composing = true;
    // Clearing m_lastComp makes the next typed update treat all its text as new. m_kana is kept so
    // that a later commit can still be read as the typed kana.
    m_lastComp.clear();
    m_lastCursor = 0;
    m_lastClauseNo = clauseNo;
    m_lastClause = clause;
    m_converted = update.preedit;
}

void ImeReading::typed(const ImeUpdate &update)
{
    ImeFlags &flags = m_box.ime();
    flags.composing = true;
    const QString &comp = update.preedit;
    const qsizetype cur = update.cursor;
    // A shorter composition means a deletion: the first differing position marks the removed
    // character. A cursor that stayed put, as after Delete, picks the first prefix, and a moved
    // cursor picks the second.
    if (comp.size() < m_lastComp.size()) {
        if (!coop()) {
            qsizetype i = 0;
            // The scan stops at the end of comp; e.g. "あい" shortened to "あ" gives i = 1, so い is
            // read.
            while (i < comp.size() && comp[i] == m_lastComp[i])
                ++i;
            const QString prefix = m_lastCursor == cur ? QStringLiteral("サクジョ|") : QStringLiteral("バック|");
            say(TextBoxText::withPrefix(move(codePointAt(m_lastComp, i)), prefix));
        }
    } else if (coop()) {
        m_voice.stop();
    } else if (cur != comp.size()) {
        say(move(codePointAt(comp, cur)));
    } else {
        // What the last key added: the composition after the part it shares with the one before.
        qsizetype i = 0;
        // e.g. "あ" followed by "あい" shares one unit, so only い is read.
        while (i < comp.size() && i < m_lastComp.size() && comp[i] == m_lastComp[i])
            ++i;
        say(m_yomi.shosaiYomi(QStringView(comp).sliced(i), false, true, true));
    }
    m_lastComp = comp;
    m_lastCursor = cur;
    m_lastClauseNo = 0;
    m_lastClause.clear();
    // The latest typed preedit becomes the kana that a later commit may be read as.
    m_kana = comp;
}
