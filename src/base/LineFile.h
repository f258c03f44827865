#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The program's text files: code page 932, every line ended by CR LF.
// Reading accepts CR LF, LF and a lone CR as line ends; a last line without an end is still a line.
class LineFile
{
public:
    // Whether a rewrite waits until the data is on the disk. Files that hold what only the user
    // has (logs, read positions, bookmarks) are Durable; copies that the next download makes
    // again (board.list, thread.list) are Cached: still replaced atomically, without the wait.
    enum class Sync { Durable, Cached };

    // False when the file cannot be opened or read; lines is then empty.
    static bool readLines(const QString &path, QStringList &lines);
    // The lines, each followed by CR LF; empty (and *ok false) when the file cannot be read.
    static QString readText(const QString &path, bool *ok = nullptr);
    // Replaces the file as a whole through a temporary file in the same folder, so a failed
    // write leaves the old file untouched. A link at path is replaced, never written through.
    static bool writeLines(const QString &path, const QStringList &lines, Sync sync = Sync::Durable);
    // Rewrites the file atomically with text whose lines already end in CR LF.
    static bool writeText(const QString &path, const QString &text, Sync sync = Sync::Durable);
    // Adds the lines at the end, creating the file when missing; false for a link at path.
    static bool appendLines(const QString &path, const QStringList &lines);
    // Adds bytes at the end; a failed write leaves the file as it was (as far as it can be cut back).
    static bool appendBytes(const QString &path, const QByteArray &bytes);

    // lines, each followed by CR LF, in code page 932.
    static QByteArray encodeLines(const QStringList &lines);
    static bool writeBytes(const QString &path, const QByteArray &bytes, Sync sync = Sync::Durable);
    // Splits text at CR LF, LF or CR; a final line end adds no empty line.
    static QStringList splitLines(const QString &text);
    // Calls visit(line) for each line of text as splitLines cuts it, without copying; a visit
    // that returns false ends the walk.
    template <typename Visit>
    static void forEachLine(QStringView text, Visit &&visit)
    {
        const qsizetype n = text.size();
        qsizetype start = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c != u'\r' && c != u'\n')
                continue;
            if (!visit(text.sliced(start, i - start)))
                return;
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        if (start < n)
            visit(text.sliced(start));
    }

private:
    // Renames from to to, replacing an existing file atomically without making the file system
    // write the data out first; the old file (or link) is deleted.
    static bool replaceWithoutFlush(const QByteArray &from, const QByteArray &to);
};
