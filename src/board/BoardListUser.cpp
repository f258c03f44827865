// BoardList: the boards the user adds by their address.
#include "board/BoardList.h"

#include "board/UserBoardFile.h"

int BoardList::initialize(HttpClient &http, QString &error_msg, bool &offline)
{
    const int result = initializeMenu(http, error_msg, offline);
    if (result >= 0)
        error_msg += addUserBoards();
    return result;
}

QString BoardList::addUserBoards()
{
    const UserBoardFile::Content content = UserBoardFile::read(m_workdir);
    if (!content.boards.isEmpty()) {
        m_categories.append(UserBoardFile::Category);
        const int category = int(m_categories.size());
        m_first_board.append(int(m_boards.size()));
        m_board_counts.append(int(content.boards.size()));
        for (const UserBoardFile::Board &added : content.boards) {
            Board board { category, m_text.size(), added.url.size(), 0, added.name.size() };
            m_text += added.url;
            board.nameAt = m_text.size();
            m_text += added.name;
            m_boards.append(board);
        }
        m_user_boards = int(content.boards.size());
    }
    return UserBoardFile::skipNotice(content.skipped);
}

int BoardList::reloadUserBoards(QString &notice)
{
    if (m_user_boards > 0) {
        // The user's boards are the last category. Their text stays in m_text, where a moved
        // board's new address may follow it.
        m_boards.resize(m_boards.size() - m_user_boards);
        m_categories.removeLast();
        m_first_board.removeLast();
        m_board_counts.removeLast();
        m_user_boards = 0;
    }
    notice = addUserBoards();
    return m_user_boards > 0 ? int(m_categories.size()) : 0;
}
