// Commands on the current item: bookmarks, deletion, moving bookmarks, the clipboard, the viewer.
#include "menu/VoiceMenu.h"

#include <QDir>
#include <QFileInfo>

#include "base/SafePath.h"
#include "base/WorkFolder.h"
#include "menu/MainWindowPort.h"
#include "speech/Speech.h"

namespace {
const QString BoardAdded = QStringLiteral("板ブックマークに登録しました。");
const QString BoardKnown = QStringLiteral("その板は既に板ブックマークに登録しています。");
const QString ThreadAdded = QStringLiteral("ブックマークに登録しました。");
const QString ThreadKnown = QStringLiteral("そのスレッドは既にブックマーク登録しています。");
} // namespace

// The category and board numbers both come from the board list. They are written to the out
// parameters, and each caller chooses which of them to keep.
void VoiceMenu::hitBoard(int h, int &c, int &b) const
{
    // A hit of a search from the category menu is a board's number in the whole list.
    c = m_blist->getCategoryIdx(h);
    b = m_blist->getBoardIdx(h);
}

// Adds the item under the cursor to the board or thread bookmarks and speaks the outcome. The
// board and thread menus use the stored numbers. In search results, the hit h replaces the board
// or thread number, depending on the menu the search began from. Any other menu, or a hit of 0,
// only clears m_text and says nothing.
void VoiceMenu::special()
{
    if (!m_ready)
        return;
    // Without an item under the cursor the board and thread numbers may still name the ones
    // selected on another board: nothing is bookmarked.
    if ((m_menu == MenuId::Boards || m_menu == MenuId::Threads) && (m_idx <= 0 || m_idx > getItemNum())) {
        m_text.clear();
        speak(NoItemSelected);
        return;
    }
    // QList::value gives 0 for an index outside the hit list, so an unselected hit falls through
    // to the silent path below.
    const int h = m_menu == MenuId::SearchResults ? m_find_hits.value(m_idx) : 0;
    int c = m_category_idx;
    int b = m_board_idx;
    int t = m_thread_idx;
    bool board = false;
    bool thread = false;
    if (m_menu == MenuId::Boards) {
        board = true;
    } else if (m_menu == MenuId::Threads) {
        thread = true;
    } else if (m_menu == MenuId::SearchResults && m_find_origin == MenuId::Categories && h > 0) {
        hitBoard(h, c, b);
        // Only the category number is stored. The board number stays local, so m_board_idx keeps
        // naming the board browsed before.
        m_category_idx = c;
        board = true;
    } else if (m_menu == MenuId::SearchResults && m_find_origin == MenuId::Boards && h > 0) {
        // A hit from a board-menu search is a board number within the current category c.
        b = h;
        board = true;
    } else if (m_menu == MenuId::SearchResults && m_find_origin == MenuId::Threads && h > 0) {
        t = h;
        thread = true;
    }
    if (!board && !thread) {
        m_text.clear();
        return;
    }
    // Both names key the bookmark lists. A thread bookmark is further keyed by the thread number
    // from getThreadNo.
    const QString category = m_blist->getCategory(c);
    const QString boardName = m_blist->getBoardName(c, b);
    if (board) {
        // Checking first keeps duplicates out of the list. A false result from add() is spoken as
        // SaveFailed.
        if (m_bmitalist->exist(category, boardName)) {
            m_text = BoardKnown;
        } else {
            m_text = m_bmitalist->add(category, boardName) ? BoardAdded : SaveFailed;
        }
    } else {
        const QString key = m_tlist->getThreadNo(t);
        if (m_bmlist->exist(category, boardName, key)) {
            m_text = ThreadKnown;
        } else {
            m_text = m_bmlist->add(category, boardName, m_tlist->getThreadName(t), key) ? ThreadAdded : SaveFailed;
        }
    }
    speak(m_text);
}

// Deletes the data behind item idx of the given menu. A board or log deletion that returns false,
// or a log file that does not exist, leaves m_text unchanged and says nothing.
void VoiceMenu::deleteIn(MenuId menu, int idx)
{
    switch (menu) {
    case MenuId::Boards:
        if (m_blist->deleteBoardData(m_category_idx, idx))
            speak(QStringLiteral("指定の板の全スレッドデータを削除しました。"));
        break;
    case MenuId::Threads: {
        // The log of that thread; a key that is no safe file name has none.
        const QString key = m_tlist->getThreadNo(idx);
        const QString category = m_blist->getCategory(m_category_idx);
        const QString board = m_blist->getBoardName(m_category_idx, m_board_idx);
        if (!SafePath::isThreadKey(key) || !SafePath::isSafeComponent(category) || !SafePath::isSafeComponent(board))
            break;
        // The log path is workdir/category/board/key.log. It is built only from parts that passed
        // all three checks above.
        const QString log = QDir(m_ctx.workdir).filePath(category + QLatin1Char('/') + board + QLatin1Char('/') + key
                                                         + QStringLiteral(".log"));
        if (QFileInfo::exists(log) && WorkFolder(m_ctx.workdir).removeFile(log))
            speak(QStringLiteral("スレッドデータを削除しました。"));
        break;
    }
    case MenuId::ThreadBookmarks:
    case MenuId::BoardBookmarks: {
        const bool threads = menu == MenuId::ThreadBookmarks;
        // The deletion menu is reused: enter() acts on m_idx there, and afterwards m_text tells
        // whether the store failed.
        setMenu(threads ? MenuId::DeleteThreadBookmark : MenuId::DeleteBoardBookmark);
        m_idx = idx;
        enter();
        const bool saved = m_text != SaveFailed; // what the deletion said
        setMenu(MenuId::Back);
        // The outcome overwrites m_text, so the text left by the deletion menu is never spoken.
        m_text = !saved ? SaveFailed
            : threads   ? QStringLiteral("指定のブックマークを削除しました。")
                        : QStringLiteral("指定の板ブックマークを削除しました。");
        // The cursor keeps its number unless the removed item was the last one. Example: with 5
        // items and idx 5, the list now holds 4, so the cursor moves to 4.
        m_idx = idx > getItemNum() ? idx - 1 : idx;
        m_ctx.view.updateList();
        speak(m_text);
        break;
    }
    default:
        break;
    }
}

// Deletes the current item. In search results, the hit is first mapped back to the menu the search
// started from.
void VoiceMenu::deleteItem()
{
    if (!m_ready || m_idx <= 0)
        return;
    if (m_menu != MenuId::SearchResults) {
        deleteIn(m_menu, m_idx);
        return;
    }
    const int h = m_find_hits.value(m_idx);
    if (h <= 0)
        return;
    if (m_find_origin == MenuId::Categories) {
        int c = 0, b = 0;
        hitBoard(h, c, b);
        if (m_blist->deleteBoardData(c, b))
            speak(QStringLiteral("指定の板の全スレッドデータを削除しました。"));
        return;
    }
    if (m_find_origin == MenuId::ThreadBookmarks || m_find_origin == MenuId::BoardBookmarks || m_find_origin == MenuId::Boards || m_find_origin == MenuId::Threads) {
        // The origin's deletion runs with the hit; the list still shows the hits.
        m_menu = m_find_origin;
        m_idx = h;
        deleteIn(m_menu, h);
    }
}

// Moves the current bookmark by move places, clamped to 1..last, and speaks the new place. It
// returns false only outside the bookmark menus or with no item selected. Example: with 6
// bookmarks and the cursor at 5, move +3 gives 8, which is clamped to 6 and announced as the
// bottom. Move -7 gives -2, which is clamped to 1 and announced as the top.
bool VoiceMenu::moveBookmark(int move)
{
    if (!m_ready || (m_menu != MenuId::ThreadBookmarks && m_menu != MenuId::BoardBookmarks) || m_idx < 1)
        return false;
    const int last = m_menu == MenuId::ThreadBookmarks ? m_bmlist->getNum() : m_bmitalist->getNum();
    int d = m_idx + move;
    if (d > last) {
        d = last;
        m_text = QStringLiteral("一番下に移動");
    } else if (d >= 1) {
        m_text = QString::number(d) + QStringLiteral("番目に移動");
    } else {
        d = 1;
        m_text = QStringLiteral("一番上に移動");
    }
    const bool saved = m_menu == MenuId::ThreadBookmarks ? m_bmlist->move(m_idx, d) : m_bmitalist->move(m_idx, d);
    // The items are reloaded whether or not the store succeeded, and the cursor then follows the
    // bookmark to d.
    m_items = m_menu == MenuId::ThreadBookmarks ? m_bmlist->getItemTexts() : m_bmitalist->getItemTexts();
    if (!saved)
        m_text += QStringLiteral("、") + SaveFailed;
    speak(m_text);
    m_idx = d;
    return true;
}

void VoiceMenu::clip()
{
    if (!m_ready)
        return;
    // In the reading menu, getOrgMessage is called with -1 and its text is copied. Elsewhere the
    // selected item's text is copied, or an empty string when nothing is selected.
    if (m_menu == MenuId::Reading)
        m_ctx.view.setClipboardText(m_tdata->getOrgMessage(-1));
    else if (m_idx > 0)
        m_ctx.view.setClipboardText(getItem(m_idx));
    else
        m_ctx.view.setClipboardText(QString());
}

void VoiceMenu::clipTitleUrl()
{
    // Acts only while reading, or in the thread menu with an item selected. It copies the name and
    // URL of thread m_thread_idx, joined by CRLF.
    if (!m_ready || !(m_menu == MenuId::Reading || (m_menu == MenuId::Threads && m_idx > 0)))
        return;
    // Without a clipboard nothing was copied, and nothing is said.
    if (!m_ctx.view.setClipboardText(m_tlist->getThreadName(m_thread_idx) + QStringLiteral("\r\n")
                                     + m_tlist->threadUrl(m_thread_idx)))
        return;
    m_text = QStringLiteral("スレッド名とURLをクリップボードにコピーしました");
    speak(m_text);
}

void VoiceMenu::openEditModeViewer()
{
    // Both reading flags are cleared before the modal viewer opens at the current line. openDialog
    // and closeDialog bracket the viewer call.
    if (!m_ready || m_menu != MenuId::Reading || m_mdata.getMessageMaxNum() < 1)
        return;
    m_reading = false;
    m_reading_on = false;
    m_ctx.view.openDialog();
    m_ctx.view.editModeViewer(m_mdata.getOrgMessagesText(), m_mdata.getCurrentLinePos());
    m_ctx.view.closeDialog();
}
