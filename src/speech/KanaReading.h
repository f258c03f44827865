#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "platform/MecabTagger.h"

// How much of one text the kana reading hands to MeCab (see KanaReading).
struct KanaReadingLimits {
    int textUnits = 8192;  // UTF-16 units from the start of a text
    int chunkUnits = 256;  // one MeCab run at most
    int milliseconds = 50; // no run starts later than this after the text's first
};

// The Japanese reading stage for voices that read kana only (espeak-ng's Japanese voice speaks
// every kanji as "Chinese letter" and spells full-width letters as hex codes): each word becomes
// katakana by MeCab's pronunciation field (は as ワ, へ as エ); words MeCab does not know and
// ASCII words keep their surface; full-width letters and digits become ASCII; symbols the voice
// would spell out get their Japanese names.
//
// The dictionary is opened on first use, not at start; when it cannot be, the stage stays off
// and says so once in the log (category talvoro.speech).
// Bounds: at most Limits::textUnits of a text, in runs of at most Limits::chunkUnits, go through
// MeCab, and no further run starts after Limits::milliseconds; the rest only has its letters,
// digits and symbols mapped. NULs, control characters and lone surrogates never reach MeCab.
class KanaReading
{
public:
    // The stored values of the setting.
    enum class Mode { Automatic = 0, Always = 1, Never = 2 };

    using Limits = KanaReadingLimits;

    // One word as MeCab found it, with what the stage makes of it.
    struct Word {
        MecabWord word;
        QString reading;
    };

    // mode gives the setting's value each time a text is handed to the engine.
    // dicdir: MeCab's dictionary folder; empty for the system's.
    explicit KanaReading(std::function<int()> mode, QString dicdir = {}, Limits limits = {});

    // Automatic: on for engines that cannot read kanji. Unknown values count as automatic.
    bool isOn(bool engineReadsKanji) const;
    // The text an engine gets: read() when the stage is on for it, else the text itself.
    QString forEngine(const QString &text, bool engineReadsKanji);
    // The reading of a text, whatever the mode; only the letters, digits and symbols mapped
    // when the dictionary cannot be opened.
    QString read(const QString &text);
    // The words of one text (without control characters) and their readings, as read() makes them.
    QList<Word> words(const QString &text);

    // Opens the dictionary the first time; later calls answer from that attempt.
    bool load();
    bool isLoaded() const { return m_tagger.isOpen(); }

    // Full-width letters and digits to ASCII.
    static QString narrowLettersAndDigits(const QString &text);
    // Symbols the voice spells out to their Japanese names; iteration marks to the kana they repeat;
    // a blank between ASCII letters and Japanese (the voice spells kana that touch a Latin word
    // letter by letter).
    static QString nameSymbols(const QString &text);

private:
    static QString wordReading(const MecabWord &word);
    void appendChunk(const QString &chunk, QString &out);

    std::function<int()> m_mode;
    QString m_dicdir;
    Limits m_limits;
    MecabTagger m_tagger;
    bool m_tried = false;
};
