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
const QString NoThreadsOffline = QStringLiteral("この板にはダウンロード済のスレッドはありません。");
const QString NoThreadList = QStringLiteral("スレッドリストのダウンロードに失敗しました。");
const QString NoThreadData = QStringLiteral("スレッドデータのダウンロードに失敗しました。");
const QString GivenUp = QStringLiteral("ダウンロードを中止しました。");
const QString NoThreads = QStringLiteral("この板にはスレッドがありません。");
} // namespace

QString VoiceMenu::downloadFailure(const QString &failed) const
{
    return m_ctx.web.lastResult().status == DownloadResult::Status::Cancelled ? GivenUp : failed;
}

QString VoiceMenu::threadItemRest(const QString &item)
{
    // A thread item reads "read/total title…"; what is spoken starts after the two counts.
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    return slash < 0 ? item : item.mid(slash + 4);
}

void VoiceMenu::buildContentItems()
{
    switch (m_menu) {
    case MenuId::ThreadBookmarks:
        m_items = m_bmlist->Get_ItemTexts();
        m_category_idx = 0;
        m_board_idx = 0;
        break;
    case MenuId::BoardBookmarks:
        m_items = m_bmitalist->Get_ItemTexts();
        m_category_idx = 0;
        m_board_idx = 0;
        break;
    case MenuId::DeleteThreadBookmark:
        m_items = m_bmlist->Get_ItemTexts();
        break;
    case MenuId::DeleteBoardBookmark:
        m_items = m_bmitalist->Get_ItemTexts();
        break;
    case MenuId::Threads:
        m_items = m_tlist->Get_ThreadNames();
        // Logs of threads that left the board go, unless bookmarked; a list that could not be
        // stored leaves an older one on disk, which must not decide.
        if (m_tlist->listStored())
            m_logman->Delete_in_board(m_ctx.web, *m_blist, *m_bmlist, m_category_idx, m_board_idx);
        break;
    case MenuId::Reading: {
        const int max = m_tdata->Get_MessageMaxNum();
        m_text = m_tlist->Get_MessageNum(m_thread_idx) < 1
            ? QStringLiteral("DAT落ちしたスレッドです。")
            : QStringLiteral("メッセージ数は") + QString::number(max) + QStringLiteral("です。");
        if (max > 0) {
            m_items = QStringList{QString()};
            m_items.reserve(max + 1);
            for (int i = 1; i <= max; ++i) {
                int idx = i;
                m_items << m_tdata->Get_FindMessage(idx, true);
            }
        }
        m_idx = qMin(m_tdata->Get_MessageCurrentNum(), max);
        break;
    }
    default:
        break;
    }
}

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
        if ((threads ? m_bmlist->Get_Num() : m_bmitalist->Get_Num()) >= 1) {
            const bool saved = threads ? m_bmlist->Remove(k) : m_bmitalist->Remove(k);
            m_text = !saved ? SaveFailed
                : threads   ? QStringLiteral("ブックマークから削除しました。")
                            : QStringLiteral("板ブックマークから削除しました。");
            m_items = threads ? m_bmlist->Get_ItemTexts() : m_bmitalist->Get_ItemTexts();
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
        if (m_reading_on) {
            // The part just read: its link or mail address is opened.
            Open_Link(QString(m_last_sentence).remove(QStringLiteral("\r\n")).trimmed(), m_last_kind);
        } else {
            m_reading_on = true;
            m_text = QStringLiteral("読み上げ開始");
            m_tdata->Rewind_Index();
        }
        return true;
    case MenuId::SearchResults:
        return enterSearchHit(k);
    default:
        return true;
    }
}

void VoiceMenu::setBoardPath(int c, int b)
{
    m_board_path = m_blist->Get_Category(c) + QLatin1Char('\\') + m_blist->Get_BoardName(c, b);
}

QString VoiceMenu::threadListTrouble(bool loaded) const
{
    if (!loaded)
        return m_offline ? NoThreadsOffline : downloadFailure(NoThreadList);
    // The server answered with a list without threads (a new board).
    if (!m_offline && m_tlist->Get_ThreadNum() == 0)
        return NoThreads;
    return QString();
}

void VoiceMenu::openBoard()
{
    setBoardPath(m_category_idx, m_board_idx);
    const QString trouble = threadListTrouble(m_tlist->InitInstance(
        m_ctx.web, m_blist->Get_BoardUrl(m_category_idx, m_board_idx), m_board_path, *m_bmlist, m_offline));
    if (!trouble.isEmpty()) {
        m_text = trouble;
        return;
    }
    Set_Menu(MenuId::Threads);
    if (!m_tlist->listStored())
        m_text = SaveFailed + m_text;
}

void VoiceMenu::openThread(int t, bool withFailureText)
{
    m_thread_idx = t;
    setBoardPath(m_category_idx, m_board_idx);
    m_opening = true;
    const bool ready = m_tdata->InitInstance(*m_blist, m_ctx.web, m_tlist->Get_ThreadName(t), m_tlist->Get_ThreadURL(t),
                                             m_board_path, m_tlist->Get_MessageNum(t), m_ctx.settings, m_offline);
    // A failed fetch left the log: with messages in it the user reads them, told of the failure
    // first; with none there is nothing to open.
    const ThreadData::Fetch fetch = m_tdata->lastFetch();
    const bool failed = fetch == ThreadData::Fetch::Failed || fetch == ThreadData::Fetch::Cancelled;
    const QString failure = fetch == ThreadData::Fetch::Cancelled ? GivenUp : NoThreadData;
    if (ready && !(failed && m_tdata->Get_MessageLoadedNum() == 0)) {
        Set_Menu(MenuId::Reading);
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

bool VoiceMenu::findBoard(const QString &category, const QString &board)
{
    // Each number is kept as soon as it is found, even when the board is not.
    for (int c = 1; c <= m_blist->Get_CategoryNum(); ++c) {
        if (!TextCompare::equal(m_blist->Get_Category(c), category))
            continue;
        m_category_idx = c;
        for (int b = 1; b <= m_blist->Get_BoardNum(c); ++b) {
            if (TextCompare::equal(m_blist->Get_BoardName(c, b), board)) {
                m_board_idx = b;
                return true;
            }
        }
        return false;
    }
    return false;
}

void VoiceMenu::openThreadBookmark(int k)
{
    int idx = k;
    const QString category = m_bmlist->Get_Category(idx);
    const QString board = m_bmlist->Get_Board(idx);
    const QString name = m_bmlist->Get_ThreadName(idx);
    if (findBoard(category, board)) {
        setBoardPath(m_category_idx, m_board_idx);
        if (m_tlist->InitInstance(m_ctx.web, m_blist->Get_BoardUrl(m_category_idx, m_board_idx), m_board_path,
                                  *m_bmlist, m_offline)) {
            for (int t = 1; t <= m_tlist->Get_ThreadNum(); ++t) {
                if (TextCompare::equal(m_tlist->Get_ThreadName(t), name)) {
                    openThread(t, false);
                    break;
                }
            }
        }
    }
    if (m_menu != MenuId::Reading)
        m_text = m_offline ? QStringLiteral("指定のスレッドにダウンロード済のデータはありません。")
                           : downloadFailure(QStringLiteral("指定のスレッドのダウンロードに失敗しました。"));
}

void VoiceMenu::openBoardBookmark(int k)
{
    int idx = k;
    const QString category = m_bmitalist->Get_Category(idx);
    const QString board = m_bmitalist->Get_Board(idx);
    if (findBoard(category, board)) {
        setBoardPath(m_category_idx, m_board_idx);
        const QString trouble = threadListTrouble(m_tlist->InitInstance(
            m_ctx.web, m_blist->Get_BoardUrl(m_category_idx, m_board_idx), m_board_path, *m_bmlist, m_offline));
        if (trouble.isEmpty())
            Set_Menu(MenuId::Threads);
        if (trouble == NoThreads) {
            m_text = NoThreads;
            return;
        }
    }
    if (m_menu != MenuId::Threads)
        m_text = m_offline ? QStringLiteral("指定の板にダウンロード済のスレッドはありません。")
                           : downloadFailure(QStringLiteral("指定の板のスレッドリストのダウンロードに失敗しました。"));
}
