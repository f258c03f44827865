#pragma once

#include <QList>
#include <QString>

// The boards the user adds by their address, which no board menu lists: "userboards.txt" in
// the working folder, in CP932, one board a line as "NAME<TAB>ADDRESS". Blank lines and lines
// that start with "#" are comments. A line that names no usable board is skipped.
class UserBoardFile
{
public:
    static const QString FileName; // "userboards.txt"
    static const QString Category; // the category the boards are shown in: "追加した板"

    struct Board {
        QString name;
        QString url; // ends with "/"
        bool operator==(const Board &) const = default;
    };
    struct Content {
        QList<Board> boards;
        int skipped = 0; // lines that were neither a comment nor a usable board
    };

    // The file in workdir; no boards when there is none.
    static Content read(const QString &workdir);
    static Content parse(const QString &text);
    // An http or https address with a plain host name (a port allowed) and a path without "..";
    // the address as a board address (with its final "/"), or empty when it is none.
    static QString boardAddress(const QString &url);
    // The sentence said when lines were skipped; empty when none was.
    static QString skipNotice(int skipped);
};
