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
