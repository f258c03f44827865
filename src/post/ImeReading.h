#pragma once

#include <QList>
#include <QString>
#include <functional>

class MecabTagger;
class SettingsSource;
class ShosaiYomi;
class SpeakTextBox;
class TextBoxVoice;

// One input-method update as the box gets it: the composition shown (preedit) with its clauses,
// the target clause and the cursor, and the text committed.
struct ImeUpdate {
    QString commit;
    QString preedit;
    qsizetype cursor = 0;
    QList<qsizetype> clauseStarts; // where each clause of the preedit begins, in order
    qsizetype targetStart = -1;    // the clause being converted; -1 while kana are typed
    qsizetype targetLength = 0;
};

// Follows the input method in the attached box: kana typed and deleted in the composition,
// conversions in the four ranges, the committed result by its reading, and "クリア".
// Converted text has no reading from the input method: the whole composition's reading is the
// kana typed before the conversion, a clause's reading comes from clauseReading (MeCab).
class ImeReading
{
public:
    using ClauseReading = std::function<QString(const QString &)>;

    ImeReading(SpeakTextBox &box, const ShosaiYomi &yomi, const SettingsSource &settings, TextBoxVoice &voice,
               ClauseReading clauseReading);

    // A clause's reading: MeCab's pronunciation of each word (the word itself when it has none).
    static QString mecabReading(const MecabTagger &tagger, const QString &text);

    // The box was attached: a new box starts without a composition.
    void attach();
    void inputMethod(const ImeUpdate &update);
    // The input method was switched on or off (announced when it changed).
    void setOpen(bool open);

private:
    bool coop() const;
    void forgetComposition();
    QString conv(const QString &s) const;
    QString move(const QString &s) const;
    void committed(const QString &commit);
    void converted(const ImeUpdate &update);
    void typed(const ImeUpdate &update);
    void say(const QString &text);

    SpeakTextBox &m_box;
    const ShosaiYomi &m_yomi;
    const SettingsSource &m_settings;
    TextBoxVoice &m_voice;
    ClauseReading m_clauseReading;

    QString m_lastComp;
    qsizetype m_lastCursor = 0;
    int m_lastClauseNo = 0;
    QString m_lastClause;
    QString m_kana;      // the composition as last typed, before any conversion
    QString m_converted; // the composition as last converted
};
