#pragma once

#include "base/WorkFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

class HttpClient;
class ConfigStore;

// Every category and board of the service, in page order, cached in "board.list".
// Category and board numbers count from 1; total_idx counts boards over all categories.
class BoardList {
public:
    static const QString DefaultExceptCategory;
    static const QString DefaultExceptBoard;
    static const QString DefaultBoardListUrl;
    // Where the current address of the board-menu page is published when the page has moved
    // (setting "Config/BoardListFallbackUrl").
    static const QString DefaultFallbackUrl;

    // config: the "Config" values (ExceptCategory, ExceptBoard, BoardListUrl);
    // workdir: the working folder that holds "board.list".
    BoardList(ConfigStore &config, const QString &workdir);

    // -1 failure (error_msg says why), 0 read from "board.list", 1 downloaded (and saved
    // unless listStored() says otherwise).
    // A menu page that is cut off or lists no board leaves a stored list with boards in use:
    // the result is then 0 and error_msg says why the page was not used.
    // The boards of the user's board file (UserBoardFile) follow as a category of their own;
    // lines of it that name no board are told of in error_msg.
    int initialize(HttpClient &http, QString &error_msg, bool &offline);
    // Reads the user's board file again in place of the category it gave; the sentence that
    // tells of skipped lines, or empty. The category's number, 0 when it has no board.
    int reloadUserBoards(QString &notice);
    // False when the list downloaded by initialize could not be written to "board.list".
    bool listStored() const { return m_list_stored; }

    int getCategoryNum() const;
    QString getCategory(int idx) const;
    QStringList getCategories() const;          // element 0 empty, 1..N follow
    int getBoardNum(int category_idx) const;
    QString getBoardName(int category_idx, int idx) const;
    QString getBoardUrl(int category_idx, int idx) const;
    QStringList getBoardNames(int category_idx) const; // element 0 empty, 1..M follow
    int getAllBoardNum() const;
    int getCategoryIdx(int total_idx) const;
    int getBoardIdx(int total_idx) const;
    QString getCategoryBoard(int idx) const;

    // Parses a board-menu page into this list (replacing it). False: the page could not be cut.
    // menu_url: where the page came from (its scheme is that of "//host/board/" links).
    bool parseBoardMenu(const QString &page, const QString &menu_url = QString());
    // Whether page is a board menu: titled "BBS MENU for …".
    static bool isMenuPage(const QString &page);
    // Gives a board a new address (it moved) and rewrites "board.list"; false when there is no
    // such board, the address cannot be stored, or the file could not be written.
    bool setBoardUrl(int category_idx, int idx, const QString &url);

    // The board-menu address for this run only (the stored one stays as it is).
    void setBoardListUrlOverride(const QString &url) { m_url_override = url; }

    bool loadBoardList();
    bool saveBoardList() const;

    // Deletes every thread log ("*.log") in the board's folder. False when there was none, or
    // when the board's names are not usable folder names (nothing is touched then).
    bool deleteBoardData(int category_idx, int board_idx);

    QStringList exceptCategories() const { return m_except_category; }
    QStringList exceptBoards() const { return m_except_board; }
    QString boardListUrl() const { return m_board_list_url; }

private:
    // A board's address and name are cut from m_text, the page or file the list was read from.
    struct Board {
        int category;
        qsizetype urlAt;
        qsizetype urlLength;
        qsizetype nameAt;
        qsizetype nameLength;
    };
    struct Piece; // the tags found in one piece of a board-menu page
    void readConfig();
    // initialize without the user's boards.
    int initializeMenu(HttpClient &http, QString &error_msg, bool &offline);
    // Adds the boards of the user's board file as the last category (BoardListUser.cpp); the
    // sentence that tells of skipped lines, or empty.
    QString addUserBoards();
    bool parseMenu2000s(const QString &page);
    bool parseTodayMenu(const QString &page, const QString &menu_url);
    bool parsePiece(const QString &page, const Piece &piece, QStringList &categories, QList<int> &counts,
                    QList<Board> &boards, bool &inKeptCategory) const;
    void setList(const QString &text, const QStringList &categories, const QList<Board> &boards);
    QStringView urlOf(const Board &board) const { return QStringView(m_text).mid(board.urlAt, board.urlLength); }
    QStringView nameOf(const Board &board) const
    {
        return QStringView(m_text).mid(board.nameAt, board.nameLength);
    }
    int boardPos(int category_idx, int idx) const; // index into m_boards, -1 if none

    ConfigStore &m_config;
    QString m_workdir;
    WorkFolder m_work;
    bool m_list_stored = true;
    bool m_today_form = false; // the last page parsed was in today's form
    QStringList m_except_category;
    QStringList m_except_board;
    QStringList m_excluded_categories; // folded forms, for comparison as text
    QStringList m_excluded_boards;
    QString m_board_list_url;
    QString m_url_override;
    QString m_fallback_url;
    QString m_text;             // what the boards' addresses and names are cut from
    QStringList m_categories;   // 0-based storage
    QList<int> m_board_counts;  // per category
    QList<int> m_first_board;   // per category: index of its first board in m_boards
    QList<Board> m_boards;      // page order, grouped by category
    int m_user_boards = 0;      // the last boards, the user's own category: never stored in "board.list"
};
