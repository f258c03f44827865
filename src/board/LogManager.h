#pragma once

#include <QString>

class BoardList;
class BookmarkList;
class HttpClient;

// Prunes a board's thread logs: the log of a thread that is neither on the board's saved thread
// list nor bookmarked is deleted. Keeps no state between calls.
class LogManager {
public:
    explicit LogManager(const QString &workdir);

    // http is handed to the thread list, which reads the saved list and never downloads.
    // A board whose names are not usable folder names is left alone.
    void deleteInBoard(HttpClient &http, BoardList &blist, BookmarkList &bmlist, int category_idx, int board_idx);

    // A log the pruning may delete: a ten-digit key followed by ".log".
    static bool isPrunableLogName(const QString &file_name);

private:
    QString m_workdir;
};
