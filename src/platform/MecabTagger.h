#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct mecab_model_t;
struct mecab_t;
struct mecab_lattice_t;

// One word of MeCab's analysis, in text order.
struct MecabWord {
    QString space;         // what MeCab passed over before the word (blanks)
    QString surface;       // the word as written
    QString partOfSpeech;  // the first feature field: 名詞, 動詞, 助詞, 記号, ...
    QString pronunciation; // the dictionary's pronunciation field (は as ワ); empty for unknown words
};

// Owns one MeCab model, tagger and lattice over a UTF-8 dictionary (the IPA dictionary's fields).
// Without a usable dictionary it stays closed and every parse gives no words.
class MecabTagger
{
public:
    // The distribution's dictionary folders, tried in order when no folder is given.
    static const QStringList SystemDictionaries;

    MecabTagger() = default;
    ~MecabTagger();
    MecabTagger(const MecabTagger &) = delete;
    MecabTagger &operator=(const MecabTagger &) = delete;

    // Opens the dictionary folder (empty: the first system dictionary that opens); false, closed
    // and error() set when it is missing, unusable or not UTF-8.
    bool open(const QString &dicdir = {});
    void close();
    bool isOpen() const { return m_lattice != nullptr; }
    QString error() const { return m_error; }

    // The words of a text that holds no NUL; no words when closed.
    QList<MecabWord> parse(const QString &text) const;

private:
    bool openOne(const QString &dicdir);

    mecab_model_t *m_model = nullptr;
    mecab_t *m_tagger = nullptr;
    mecab_lattice_t *m_lattice = nullptr;
    QString m_error;
};
