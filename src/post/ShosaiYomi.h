#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>

// Detailed character readings from the three dictionaries: each kanji as a word that contains
// it, each symbol by its name, kana and letters with their class, width and case, as words
// ("ﾊﾝｶｸ", "ｺﾓｼﾞﾉ", class names) or as pitch tags ("&&pitch;0".."&&pitch;2").
// Loaded once, then only read.
class ShosaiYomi
{
public:
    static constexpr int MaxEntries = 8000;

    // The readings point into the decoded dictionary texts, which the tables keep.
    struct Entry {
        QStringView main;     // the default reading
        QStringView phonetic; // may be empty
        QStringView plain;    // kana inside a longer text, and normal mode
        quint8 charClass = 0;
        quint8 letterCase = 0; // 1 capital, 2 small
        bool half = false;     // a single-byte character of code page 932
    };

    ShosaiYomi();

    // Builds the tables from folder's "kigou95_b.txt", "kigou95_a.txt" and "tankan95.txt".
    // A missing file ends the loading there; bad lines are skipped.
    void load(const QString &folder);
    // The same from the three files' paths.
    void load(const QString &kigouB, const QString &kigouA, const QString &tankan);
    // The same from the files' bytes (for tests and fuzzing); an empty array counts as missing.
    void loadBytes(const QByteArray &kigouB, const QByteArray &kigouA, const QByteArray &tankan,
                   bool haveB = true, bool haveA = true, bool haveTankan = true);

    int entryCount() const { return int(m_entries.size()); }
    // The entry of one character (a code point), or nullptr.
    const Entry *entryOf(char32_t c) const;

    // Every character of str read in turn. phonetic: phonetic readings first; normal: plain
    // readings without "|"; pitch: width and kana type as pitch tags instead of words.
    QString shosaiYomi(QStringView str, bool phonetic, bool normal, bool pitch) const;
    // str with the symbols the three switches select ("1" on) replaced by their names.
    QString namerakaYomi(QStringView str, const QString &kutenRead, const QString &kakkoRead,
                         const QString &kigouRead) const;
    // The reading of a typed single-byte character; empty for any other character.
    QString asciiYomi(char32_t c, bool phonetic, bool pitch) const;

private:
    enum class FileKind { Single, Double, Kanji };
    void reset();
    // false when the table is full
    bool loadFile(const QByteArray &bytes, FileKind kind, QString &text);
    bool addEntry(char32_t c, Entry entry);
    void applyExceptions();

    QString m_texts[3];     // the decoded files, in load order
    QList<Entry> m_entries; // entry n is m_entries[n - 1]
    std::unique_ptr<std::array<quint16, 0x10000>> m_index; // by UTF-16 code (BMP only), entry number or 0
};
