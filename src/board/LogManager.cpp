/*
 * Deletes a board's thread logs under the working folder when the thread is neither in the board's
 * current thread list nor bookmarked. deleteInBoard checks the category and board names, skips a
 * missing or empty folder, loads the thread list through the HTTP client, then walks the folder's
 * ".log" files and removes each unlisted, unbookmarked one along with its ".state" file.
 */
#include "board/LogManager.h"

#include "base/SafePath.h"
#include "base/WorkFolder.h"
#include "board/BoardList.h"
#include "board/BookmarkList.h"
#include "board/ThreadList.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString LogSuffix = QStringLiteral(".log");
const QString StateSuffix = QStringLiteral(".state");

} // namespace

LogManager::LogManager(const QString &workdir)
    : m_workdir(workdir)
{
}

bool LogManager::isPrunableLogName(const QString &file_name)
{
    if (!file_name.endsWith(LogSuffix))
        return false;
    const QString key = file_name.chopped(LogSuffix.size());
    // Only names whose key is exactly ten characters and passes SafePath::isThreadKey count;
    // "abc.log" gives key "abc" of size 3 and is kept.
    return key.size() == 10 && SafePath::isThreadKey(key);
}

void LogManager::deleteInBoard(HttpClient &http, BoardList &blist, BookmarkList &bmlist, int category_idx,
                                 int board_idx)
{
    const QString category = blist.getCategory(category_idx);
    const QString board = blist.getBoardName(category_idx, board_idx);
    if (m_workdir.isEmpty() || !SafePath::isSafeComponent(category) || !SafePath::isSafeComponent(board))
        return;
    const QDir folder(QDir(m_workdir).filePath(category + QLatin1Char('/') + board));
    constexpr auto anyFile = QDir::Files | QDir::Hidden | QDir::System;
    if (!folder.exists() || folder.isEmpty(anyFile))
        return;

    ThreadList list(m_workdir);
    // ThreadList is given the folder path with backslash separators and a trailing one.
    const QString path = category + QLatin1Char('\\') + board + QLatin1Char('\\');
    // Without a loaded list every log would look unlisted, so nothing is deleted.
    if (!list.initialize(http, blist.getBoardUrl(category_idx, board_idx), path, bmlist, true))
        return;

    const WorkFolder work(m_workdir);
    const QStringList logs
        = folder.entryList({ QStringLiteral("*.log") }, QDir::Files | QDir::CaseSensitive, QDir::Unsorted);
    for (const QString &name : logs) {
        if (!isPrunableLogName(name))
            continue;
        const QString key = name.chopped(LogSuffix.size());
        if (list.exist(key) || bmlist.exist(category, board, key))
            continue;
        if (!work.removeFile(folder.filePath(name)))
            return; // the rest waits for the next pruning
        // What was known of the thread's file goes with its log.
        const QString state = folder.filePath(key + StateSuffix);
        if (QFileInfo::exists(state))
            work.removeFile(state);
    }
}
