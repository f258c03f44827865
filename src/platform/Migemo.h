#pragma once

#include <QString>

struct _migemo;

// Owns one C/Migemo handle: romaji queries answered with a regular expression in UTF-8.
// Without a usable dictionary it stays closed and every query gives the empty text.
class Migemo
{
public:
    static const QString SystemDictionary; // the distribution's UTF-8 dictionary

    Migemo() = default;
    ~Migemo();
    Migemo(const Migemo &) = delete;
    Migemo &operator=(const Migemo &) = delete;

    // Opens the dictionary file; false (and closed) when it is missing or unusable.
    bool open(const QString &dictPath);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString query(const QString &text) const;

    // "migemo-dict" in the working folder when it exists, else the system dictionary.
    static QString findDictionary(const QString &workdir);

private:
    _migemo *m_handle = nullptr;
};
