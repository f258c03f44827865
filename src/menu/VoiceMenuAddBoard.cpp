// Adding a board the menu does not list, by its address, to the user's board file.
#include "menu/VoiceMenu.h"

#include "base/WorkFolder.h"
#include "board/UserBoardFile.h"
#include "menu/MainWindowPort.h"
#include "speech/Speech.h"

const QString VoiceMenu::AddBoardCaption = QStringLiteral("板追加ダイアログ");

namespace {
const QString AskAddress = QStringLiteral("追加する板のアドレスを記入してください");
const QString AskName = QStringLiteral("追加する板の名前を記入してください");
const QString Cancelled = QStringLiteral("キャンセルしました");
const QString BadAddress = QStringLiteral("板のアドレスではないので、追加しませんでした。");
const QString BadName = QStringLiteral("その名前は板の名前に使えないので、追加しませんでした。");
const QString KnownAddress = QStringLiteral("その板は既に追加しています。");
const QString KnownName = QStringLiteral("同じ名前の板が既にあるので、追加しませんでした。");
const QString Added = QStringLiteral("板を追加しました。");
} // namespace

// Works only from the category or board menu. The address is asked first. An empty address, or an
// empty name for a usable address, counts as cancelled, and this is checked before the address is
// judged bad. On success, or for a known address, the text also ends with the board's item as
// spoken.
void VoiceMenu::addBoard()
{
    if (!m_ready || (m_menu != MenuId::Categories && m_menu != MenuId::Boards))
        return;
    UserBoardFile::Board board;
    m_ctx.view.openDialog();
    board.url = m_ctx.view.lineEditDialog(AddBoardCaption, AskAddress, QString());
    // An address is usable when boardAddress can derive a non-empty board address from it.
    const bool usable = !UserBoardFile::boardAddress(board.url).isEmpty();
    // A name is asked only for an address that can be added.
    if (usable)
        board.name = m_ctx.view.lineEditDialog(AddBoardCaption, AskName, UserBoardFile::suggestedName(board.url));
    m_ctx.view.closeDialog();

    if (board.url.isEmpty() || (usable && board.name.isEmpty())) {
        m_text = Cancelled;
    } else if (!usable) {
        m_text = BadAddress;
    } else {
        switch (UserBoardFile::add(WorkFolder(m_ctx.workdir), board)) {
        case UserBoardFile::AddResult::Added:
            m_text = Added + showUserBoard(board.url);
            break;
        case UserBoardFile::AddResult::KnownAddress:
            // A known address is looked up by its derived board address, because the text the user
            // typed may differ from the stored form.
            m_text = KnownAddress + showUserBoard(UserBoardFile::boardAddress(board.url));
            break;
        case UserBoardFile::AddResult::BadAddress:
            m_text = BadAddress;
            break;
        case UserBoardFile::AddResult::BadName:
            m_text = BadName;
            break;
        case UserBoardFile::AddResult::KnownName:
            m_text = KnownName;
            break;
        case UserBoardFile::AddResult::WriteFailed:
            m_text = SaveFailed;
            break;
        }
    }
    speak(m_text);
}

// Reloads the user's boards; c is their category, and a value of 0 or less means none. The board
// is found by an exact address match. In the board menu it first goes back one level, so that the
// category menu is saved on the stack pointing at c. It then opens the boards on item b. Returns
// "b,name", or empty when the board is not found.
QString VoiceMenu::showUserBoard(const QString &url)
{
    QString notice;
    const int c = m_blist->reloadUserBoards(notice);
    int b = 0;
    for (int i = 1; c > 0 && i <= m_blist->getBoardNum(c) && b == 0; ++i) {
        if (m_blist->getBoardUrl(c, i) == url)
            b = i;
    }
    if (b == 0)
        return QString();
    // The board menu of the user's category, entered from the category menu, on the board.
    if (m_menu == MenuId::Boards)
        setMenu(MenuId::Back);
    m_idx = c;
    m_category_idx = c;
    setMenu(MenuId::Boards);
    m_idx = b;
    m_board_idx = b;
    m_ctx.view.updateList();
    selectListRow();
    m_ctx.view.updateTree();
    return QString::number(b) + QLatin1Char(',') + getItem(b);
}
