#pragma once

#include <QList>
#include <QString>

class WorkFolder;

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

    enum class AddResult { Added, BadAddress, BadName, KnownAddress, KnownName, WriteFailed };
    // Appends a board as one line at the end of the file (made when missing), keeping every line
    // the user wrote. The line must read back as this board (as parse reads it, after CP932), and
    // neither its address nor its name (its folder) may be in the file already. board.url is set
    // to the address as read back.
    static AddResult add(const WorkFolder &work, Board &board);
    // A name to offer for a board address: its last folder name ("12345" for ".../computer/12345/").
    static QString suggestedName(const QString &url);
};
