#pragma once

#include <QString>
#include <QStringView>

// Checks that keep names from outside (board and category names, thread keys, program paths)
// inside the working folder.
class SafePath
{
public:
    // One usable file or folder name: not empty, not "." or "..", no "/", "\" or control
    // characters (U+0000-U+001F), no unpaired surrogate, at most 255 bytes in UTF-8.
    static bool isSafeComponent(const QString &name);
    // A thread key: 1 to 32 ASCII digits.
    static bool isThreadKey(const QString &key) { return isThreadKey(QStringView(key)); }
    static bool isThreadKey(QStringView key);
    // workdir joined with a program path whose separators are "\" or "/"; empty and "."
    // components are dropped and ".." steps back within the path. Empty when the path is
    // absolute, would climb above workdir, or holds a control character, or workdir is empty.
    static QString resolve(const QString &workdir, const QString &relative);
};
