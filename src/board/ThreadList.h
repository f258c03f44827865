#pragma once

#include "base/WorkFolder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class BookmarkList;
class HttpClient;

// One thread of a board's list. A message count of -1 marks a thread that fell off the server.
struct ThreadEntry {
    QString key;
    QString title;
    qint16 count = 0;

    bool operator==(const ThreadEntry &) const = default;
};

// One line of a board's "thread.idx": the number of the last message read (0 before any).
struct ReadIndexEntry {
    QString key;
    qint16 position = 0;

    bool operator==(const ReadIndexEntry &) const = default;
};
using ReadIndexTable = QList<ReadIndexEntry>;

// The threads of one board: downloaded from "subject.txt" online, read from the saved
// "thread.list" offline, with the board's bookmarked threads that fell off the server added.
// Also knows the read position of every thread from "thread.idx". Indexes count from 1.
//
// The board folder ("category\board", "\" or "/") lives in the working folder. A folder path
// that is not exactly two safe names gets no folder: nothing is created or read for it.
class ThreadList {
public:
    explicit ThreadList(const QString &workdir);

    // True when a list is available: online one thread or more downloaded, or no thread at all
    // when the server answered with an empty list (getThreadNum() then tells); offline the
    // saved list read.
    bool initialize(HttpClient &http, const QString &board_url, const QString &path, BookmarkList &bmlist,
                      bool offline);
    // False when the list just downloaded could not be written to "thread.list": the file on
    // disk is then older than the list shown, and logs must not be pruned by it.
    bool listStored() const { return m_list_stored; }

    int getThreadNum() const;
    QString getThreadName(int idx) const;
    QString getThreadNo(int idx) const;
    QString threadUrl(int idx) const;
    qint16 getMessageNum(int idx) const;
    qint16 getCurrentNum(int idx) const;
    bool exist(const QString &thread_no) const;
    // Re-reads "thread.idx", then one menu text per thread; element 0 is empty.
    QStringList getThreadNames();

    const ReadIndexTable &readIndex() const { return m_index; }
    bool isMachi() const { return m_machi; }
    QString prefix() const { return m_prefix; }

    // The thread lines of a "subject.txt" text, both services' forms, titles with their character
    // references decoded. Every key is listed; only a digits-only one names a log.
    static QList<ThreadEntry> parseSubjectText(const QString &text);
    // One "thread.list" line; false when it does not split into three fields. bad_count is set when the fields are right but the count is not a number.
    static bool parseListLine(const QString &line, ThreadEntry &entry, bool &bad_count);
    // One "thread.idx" line; false when it does not split into two fields.
    static bool parseIndexLine(const QString &line, ReadIndexEntry &entry);

private:
    int parseSubject(const QString &text);
    bool saveThreadList() const;
    bool loadThreadList(bool offline);
    int loadIndex();

    void addDroppedBookmarks(const BookmarkList &bmlist);
    bool inRange(int idx) const { return idx >= 1 && idx <= m_threads.size(); }
    // Absolute path of a file in the board folder; empty when the board has no folder.
    QString boardFile(const QString &name) const;
    bool logExists(const QString &key) const;

    QString m_workdir;
    WorkFolder m_work;
    bool m_list_stored = true;
    QString m_path;
    QString m_category;
    QString m_board;
    QString m_folder; // absolute; empty for an unusable folder path
    QString m_prefix;
    bool m_machi = false;
    QList<ThreadEntry> m_threads;
    ReadIndexTable m_index;
    // A key of m_index, hashed by a short function of its own: keys are a few digits, for which
    // Qt's string hash costs more than the rest of a lookup.
    struct KeyView {
        QStringView text;
        friend bool operator==(KeyView a, KeyView b) noexcept { return a.text == b.text; }
        friend size_t qHash(KeyView key, size_t seed) noexcept
        {
            // FNV-1a over the UTF-16 units.
            size_t hash = seed ^ size_t(0xcbf29ce484222325ull);
            for (const QChar c : key.text) {
                hash ^= c.unicode();
                hash *= size_t(0x100000001b3ull);
            }
            return hash;
        }
    };
    QHash<KeyView, qint16> m_first_position; // key -> position of its first "thread.idx" line
};
