// The content menus: categories, boards, threads, messages, bookmarks and search results.
#include "menu/VoiceMenu.h"

#include "base/Cp932.h"
#include "base/Regex.h"
#include "base/TextCompare.h"
#include "board/HttpClient.h"
#include "menu/UserSettings.h"
#include "menu/MainWindowPort.h"
#include "speech/Speech.h"

namespace {
// Spoken failure texts: no downloaded threads while offline, a failed thread list download, a
// failed thread data download, a cancelled download, and a board without threads.
const QString NoThreadsOffline = QStringLiteral("この板にはダウンロード済のスレッドはありません。");
const QString NoThreadList = QStringLiteral("スレッドリストのダウンロードに失敗しました。");
const QString NoThreadData = QStringLiteral("スレッドデータのダウンロードに失敗しました。");
const QString GivenUp = QStringLiteral("ダウンロードを中止しました。");
const QString NoThreads = QStringLiteral("この板にはスレッドがありません。");
} // namespace

// Picks the cancel message instead of the given failure text when the web client's last result was
// Cancelled. A user's abort is then not reported as a failed download.
QString VoiceMenu::downloadFailure(const QString &failed) const
{
    return m_ctx.web.lastResult().status == DownloadResult::Status::Cancelled ? GivenUp : failed;
}

QString VoiceMenu::threadItemRest(const QString &item)
{
    // A thread item reads "read/total title…"; what is spoken starts after the two counts.
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    // An item without a slash is returned whole.
    return slash < 0 ? item : item.mid(slash + 4);
}

// Fills m_items for the bookmark, thread and reading menus. The two bookmark menus also reset the
// category and board numbers to 0, so that no board stays selected.
void VoiceMenu::buildContentItems()
{
    switch (m_menu) {
    case MenuId::ThreadBookmarks:
        m_items = m_bmlist->getItemTexts();
        m_category_idx = 0;
        m_board_idx = 0;
        break;
    case MenuId::BoardBookmarks:
        m_items = m_bmitalist->getItemTexts();
        m_category_idx = 0;
        m_board_idx = 0;
        break;
    case MenuId::DeleteThreadBookmark:
        m_items = m_bmlist->getItemTexts();
        break;
    case MenuId::DeleteBoardBookmark:
        m_items = m_bmitalist->getItemTexts();
        break;
    case MenuId::Threads:
        m_items = m_tlist->getThreadNames();
        // Logs of threads that left the board go, unless bookmarked; a list that could not be
        // stored leaves an older one on disk, which must not decide.
        if (m_tlist->listStored())
            m_logman->deleteInBoard(m_ctx.web, *m_blist, *m_bmlist, m_category_idx, m_board_idx);
        break;
    case MenuId::Reading: {
        const int max = m_tdata->getMessageMaxNum();
        // A thread whose message count in the list is below 1 is announced as gone from the
        // server. Any other thread is announced with its message count.
        m_text = m_tlist->getMessageNum(m_thread_idx) < 1
            ? QStringLiteral("DAT落ちしたスレッドです。")
            : QStringLiteral("メッセージ数は") + QString::number(max) + QStringLiteral("です。");
        if (max > 0) {
            // Slot 0 is an empty placeholder, so item i is message i. Example: with 3 messages the
            // list is empty, msg1, msg2, msg3.
            m_items = QStringList{QString()};
            m_items.reserve(max + 1);
            for (int i = 1; i <= max; ++i) {
                int idx = i;
                m_items << m_tdata->getFindMessage(idx, true);
            }
        }
        // The cursor goes to the current message, capped at the message count.
        m_idx = qMin(m_tdata->getMessageCurrentNum(), max);
        break;
    }
    default:
        break;
    }
}

// Acts on item k of a content menu. It returns the search-hit result in search results and true
// everywhere else.
bool VoiceMenu::enterContent(int k)
{
    switch (m_menu) {
    case MenuId::ThreadBookmarks:
        openThreadBookmark(k);
        return true;
    case MenuId::BoardBookmarks:
        openBoardBookmark(k);
        return true;
    case MenuId::DeleteThreadBookmark:
    case MenuId::DeleteBoardBookmark: {
        const bool threads = m_menu == MenuId::DeleteThreadBookmark;
        // With an empty bookmark list, nothing is removed and m_text stays as it was.
        if ((threads ? m_bmlist->getNum() : m_bmitalist->getNum()) >= 1) {
            const bool saved = threads ? m_bmlist->remove(k) : m_bmitalist->remove(k);
            m_text = !saved ? SaveFailed
                : threads   ? QStringLiteral("ブックマークから削除しました。")
                            : QStringLiteral("板ブックマークから削除しました。");
            m_items = threads ? m_bmlist->getItemTexts() : m_bmitalist->getItemTexts();
            // After a removal, item k is gone or the items have shifted, so the cursor goes back
            // to 0.
            m_idx = 0;
        }
        return true;
    }
    case MenuId::Boards:
        m_board_idx = k;
        openBoard();
        return true;
    case MenuId::Threads:
        openThread(k, true);
        return true;
    case MenuId::Reading:
        // The first Enter starts reading from the rewound index. Each later Enter opens the part
        // read last.
        if (m_reading_on) {
            // The part just read: its link or mail address is opened.
            openLink(QString(m_last_sentence).remove(QStringLiteral("\r\n")).trimmed(), m_last_kind);
        } else {
            m_reading_on = true;
            m_text = QStringLiteral("読み上げ開始");
            m_tdata->rewindIndex();
        }
        return true;
    case MenuId::SearchResults:
        return enterSearchHit(k);
    default:
        return true;
    }
}

// Joins category and board with a backslash. The thread list and the thread data receive this
// string as their board path.
void VoiceMenu::setBoardPath(int c, int b)
{
    m_board_path = m_blist->getCategory(c) + QLatin1Char('\\') + m_blist->getBoardName(c, b);
}

bool VoiceMenu::loadThreadList()
{
    // Loads the thread list of the current category and board through the web client, honouring
    // offline mode. m_movedBoardUnsaved becomes true only when the list loaded, it reported a new
    // board URL, and the board list refused to store that URL.
    const bool loaded = m_tlist->initialize(
        m_ctx.web, m_blist->getBoardUrl(m_category_idx, m_board_idx), m_board_path, *m_bmlist, m_offline);
    // A moved board's new address is kept in memory even when board.list cannot take it.
    m_movedBoardUnsaved = loaded && !m_tlist->movedBoardUrl().isEmpty()
        && !m_blist->setBoardUrl(m_category_idx, m_board_idx, m_tlist->movedBoardUrl());
    return loaded;
}

// Returns the text to say when a board cannot be shown, or an empty string when it can. A loaded
// empty list is trouble only when online.
QString VoiceMenu::threadListTrouble(bool loaded) const
{
    if (!loaded)
        return m_offline ? NoThreadsOffline : downloadFailure(NoThreadList);
    // The server answered with a list without threads (a new board).
    if (!m_offline && m_tlist->getThreadNum() == 0)
        return NoThreads;
    return QString();
}

// On trouble, the menu stays where it is and only m_text changes. On success, SaveFailed is put
// before the thread menu's text if the list or the moved URL was not stored.
void VoiceMenu::openBoard()
{
    setBoardPath(m_category_idx, m_board_idx);
    const QString trouble = threadListTrouble(loadThreadList());
    if (!trouble.isEmpty()) {
        m_text = trouble;
        return;
    }
    setMenu(MenuId::Threads);
    if (!m_tlist->listStored() || m_movedBoardUnsaved)
        m_text = SaveFailed + m_text;
}

void VoiceMenu::openThread(int t, bool withFailureText)
{
    // m_opening is true only while initialize runs. When withFailureText is false, m_text is left
    // for the caller to fill, as openThreadBookmark does.
    m_thread_idx = t;
    setBoardPath(m_category_idx, m_board_idx);
    m_opening = true;
    const bool ready = m_tdata->initialize(*m_blist, m_ctx.web, m_tlist->getThreadName(t), m_tlist->threadUrl(t),
                                             m_board_path, m_tlist->getMessageNum(t), m_ctx.settings, m_offline);
    // A failed fetch left the log: with messages in it the user reads them, told of the failure
    // first; with none there is nothing to open.
    const ThreadData::Fetch fetch = m_tdata->lastFetch();
    const bool failed = fetch == ThreadData::Fetch::Failed || fetch == ThreadData::Fetch::Cancelled;
    const QString failure = fetch == ThreadData::Fetch::Cancelled ? GivenUp : NoThreadData;
    // Example: a failed fetch with 40 logged messages opens the reading menu, with the failure
    // said first. A failed fetch with 0 messages opens nothing.
    if (ready && !(failed && m_tdata->getMessageLoadedNum() == 0)) {
        setMenu(MenuId::Reading);
        if (failed)
            m_text = failure + m_text;
        if (m_tdata->takeSaveFailure())
            m_text = SaveFailed + m_text;
        m_reading_on = true;
    } else if (withFailureText) {
        m_text = m_offline ? QStringLiteral("このスレッドにはダウンロード済のデータはありません。") : failure;
    }
    m_opening = false;
}

// Categories and boards are compared with TextCompare::equal. The first matching category ends the
// search, whether or not the board is in it.
bool VoiceMenu::findBoard(const QString &category, const QString &board)
{
    // Each number is kept as soon as it is found, even when the board is not.
    for (int c = 1; c <= m_blist->getCategoryNum(); ++c) {
        if (!TextCompare::equal(m_blist->getCategory(c), category))
            continue;
        m_category_idx = c;
        for (int b = 1; b <= m_blist->getBoardNum(c); ++b) {
            if (TextCompare::equal(m_blist->getBoardName(c, b), board)) {
                m_board_idx = b;
                return true;
            }
        }
        return false;
    }
    return false;
}

// Finds the bookmark's board, loads its thread list, and opens the first thread whose name
// matches. Success is judged afterwards by whether the reading menu was reached.
void VoiceMenu::openThreadBookmark(int k)
{
    int idx = k;
    const QString category = m_bmlist->getCategory(idx);
    const QString board = m_bmlist->getBoard(idx);
    const QString name = m_bmlist->getThreadName(idx);
    if (findBoard(category, board)) {
        setBoardPath(m_category_idx, m_board_idx);
        if (loadThreadList()) {
            for (int t = 1; t <= m_tlist->getThreadNum(); ++t) {
                if (TextCompare::equal(m_tlist->getThreadName(t), name)) {
                    openThread(t, false);
                    break;
                }
            }
        }
    }
    // Any failure along the way ends here with a single message, including a board or thread name
    // that is no longer found.
    if (m_menu != MenuId::Reading)
        m_text = m_offline ? QStringLiteral("指定のスレッドにダウンロード済のデータはありません。")
                           : downloadFailure(QStringLiteral("指定のスレッドのダウンロードに失敗しました。"));
}

// Finds the bookmark's board and loads its thread list. Success is judged afterwards by whether
// the thread menu was reached.
void VoiceMenu::openBoardBookmark(int k)
{
    int idx = k;
    const QString category = m_bmitalist->getCategory(idx);
    const QString board = m_bmitalist->getBoard(idx);
    if (findBoard(category, board)) {
        setBoardPath(m_category_idx, m_board_idx);
        const QString trouble = threadListTrouble(loadThreadList());
        if (trouble.isEmpty())
            setMenu(MenuId::Threads);
        // This must return before the generic failure text below. The menu did not change, so that
        // text would otherwise replace NoThreads.
        if (trouble == NoThreads) {
            m_text = NoThreads;
            return;
        }
    }
    if (m_menu != MenuId::Threads)
        m_text = m_offline ? QStringLiteral("指定の板にダウンロード済のスレッドはありません。")
                           : downloadFailure(QStringLiteral("指定の板のスレッドリストのダウンロードに失敗しました。"));
}
