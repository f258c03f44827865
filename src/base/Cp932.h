#pragma once

#include <QByteArray>
#include <QString>

// The program's file and form encoding: Microsoft code page 932 (ICU "windows-31j": Shift_JIS with
// the NEC and IBM extensions; 0x8160 is "～" U+FF5E, 0x815F is "＼" U+FF3C, 0x5C is "\").
// A character it cannot represent is written as one "?"; invalid bytes read as U+FFFD.
class Cp932
{
public:
    static QByteArray encode(const QString &text);
    // Adds text's bytes at the end of out (no intermediate copy of the text).
    static void append(QByteArray &out, QStringView text);
    // Room enough at dst for encodeInto with that many UTF-16 units.
    static qsizetype maxBytes(qsizetype units);
    // Writes text's bytes at dst, which has room for maxBytes(text.size()); returns how many.
    // For building a large buffer piece by piece without resizing it for each piece.
    static qsizetype encodeInto(QStringView text, char *dst);
    static QString decode(const QByteArray &bytes);
    // Bytes text takes in code page 932 ("あa" takes 3).
    static qsizetype byteLength(const QString &text);
};
