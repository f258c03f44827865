#pragma once

#include "base/Setting.h"
#include "base/WorkFolder.h"
#include "board/BoardService.h"
#include "board/DatDownload.h"
#include "board/JapaneseDecoder.h"
#include "board/MessageRecord.h"

#include <QList>
#include <QString>

class BoardList;
class BoardService;
class HttpClient;
class SettingsSource;

// The messages of the thread being read and the user's read position in it.
// Opening loads the thread's log ("<board folder>/<key>.log"), then, online, downloads the
// thread file again and rewrites the log; the read position lives in the board's "thread.idx".
// A thread on a headline board is replaced by the thread its second message links to.
//
// Names from outside become files only when safe: the board folder must be two safe path
// components (category "\" board) and the key digits only. Otherwise the thread is held in
// memory alone: no log, no "thread.idx" entry, nothing created, read or deleted for it.
class ThreadData
{
public:
    // Headline links followed in one opening at most (a chain that loops ends earlier).
    static constexpr int MaxHeadlineHops = 8;

    // workdir: the working folder the board folders are relative to.
    explicit ThreadData(const QString &workdir);
    // Writes what is known of the thread file last fetched (see saveHeld).
    ~ThreadData();

    // Opens the thread at thread_url whose board folder is path ("category\board").
    // current_max: the thread list's message count, -1 for a thread that fell off the server
    // (read from its log alone). True once the thread is ready, which it always is.
    bool initialize(BoardList &blist, HttpClient &http, const QString &title, const QString &thread_url,
        const QString &path, int current_max, const SettingsSource &settings, bool offline);
    // Fetches the thread again (only what was added, when the log holds the file as fetched
    // last) and updates the log; with allread false only when fewer messages are loaded than
    // known. Always true.
    bool download(bool allread);

    // What the last fetch of initialize or Download did. A failed or cancelled one left the
    // records (and the log) as they were; so did a thread file with fewer messages than the log.
    // Appended: only the messages added since the last fetch came, and were added to the log.
    enum class Fetch { None, Replaced, Appended, Unchanged, Failed, Cancelled };
    Fetch lastFetch() const { return m_fetch; }

    QString threadUrl() const { return m_url; }
    bool haveMessage() const { return m_current < loadedCount() && loadedCount() > 0; }
    int getMessageCurrentNum() const { return m_current; }
    int getMessageLoadedNum() const { return loadedCount(); }
    int getMessageMaxNum() const { return m_max; }

    // Read position += move, kept within 1..loaded (0 with no messages); saves the index.
    bool moveIndex(int move);
    // idx becomes the read position when 1 <= idx <= loaded; does not save.
    void setIndex(qint64 idx);
    // One message back when above 0; saves the index.
    void rewindIndex();
    // Writes the read position into "thread.idx"; false when it could not be written.
    bool saveIndex();
    // True once after the first failed write of the log or "thread.idx" since the thread was
    // opened, so that the failure is said once and not at every message.
    bool takeSaveFailure();

    // Message texts; idx is a message number, -1 the message at the read position.
    // Displayed header "n 名前:name ：date[ ID:id[ [ host ]]]"; -1 is written back.
    QString getOrgHeader(int &idx) const;
    // Body with each "<br>" as CR LF and four spaces.
    QString getOrgBody(int idx) const;
    // Header, CR LF, four spaces, body; empty when idx names no message.
    QString getOrgMessage(int idx) const;
    // Spoken header: the parts the reading settings select (all with all_read), each followed
    // by a space; find leaves out the labels, no_number the number.
    QString getReadHeader(int idx, bool find, bool no_number, bool all_read) const;
    // Moves the read position, then the spoken header and the displayed body there.
    QString getMessage(int move);
    // Label-free header and body on one line, for find; -1 is written back.
    QString getFindMessage(int &idx, bool no_number) const;
    // Every header part and the body on one line.
    QString getAllReadMessage(int idx) const;

    // One line of a thread file ("name<>mail<>date ID:x<>body<>title") as a record; a line
    // without exactly five fields gives an empty record.
    static MessageRecord convertDatLine(QStringView line);
    // The record of a message's fields as a thread file line holds them ("date ID:x" in one).
    static MessageRecord convertDatFields(QStringView name, QStringView mail, QStringView dateAndId, QStringView body);

    // Whether this thread has a log on disk (its board folder and key are safe names).
    bool hasLog() const { return !m_logPath.isEmpty(); }
    QString logPath() const { return m_logPath; }
    QString key() const { return m_key; }
    QString title() const { return m_title; }
    bool isMachi() const { return m_machi; }

private:
    struct IndexEntry {
        QString key;
        int position;
    };

    int loadedCount() const { return int(m_records.size()); }
    // The message number idx stands for (-1: the read position), or 0 when there is none.
    int messageNumber(int idx) const;
    const MessageRecord *record(int number) const;
    bool settingSelects(Setting setting) const;

    // Takes the current address apart, clears the records and reads the read position.
    void openAddress();
    // Fetches the thread; true when its records were replaced.
    bool downloadThread();
    void loadLog();
    // The log lines of the records from index `from` on.
    QByteArray encodeLog(int from) const;
    // Rewrites the log from the records; false when it could not be written.
    bool saveLog();
    // Adds the records from index `from` on to the log (rewriting it when adding fails).
    bool appendLog(int from);
    // Remembers a failed write for takeSaveFailure; returns saved.
    bool noteSave(bool saved);
    // Lines of the log on disk: the messages it holds.
    int logLineCount() const;
    int loadIndex();
    bool readIndexFile();
    // True when the fetch replaced the records or added to them (ThreadDataFetch.cpp).
    bool getDatData();
    // A thread served as numbered lines: the messages after those loaded, or all of them; true
    // when the records were replaced or added to (ThreadDataFetch.cpp).
    bool getNumberedData(const BoardService &service);
    // A dropped thread from the service's past-log addresses; true when one replaced the records.
    bool readPastLog(const QString &fileKey);
    // The text of a whole thread file as the records; false when it is none or is shorter than
    // the log.
    bool takeWholeFile(QString text, const DatDownload::Held &held, JapaneseDecoder::Encoding encoding);
    // Lines added to the thread file as further records, appended to the log.
    bool takeAddedLines(const QByteArray &bytes, const DatDownload::Held &held);
    // Reads the state file: true when the log holds what the thread file held at the last fetch.
    bool readHeld();
    // Writes (or, with nothing held, removes) the state file.
    void saveHeld();
    // A read.pl thread page, converted whole (ThreadDataMachi.cpp); true when it replaced the
    // records.
    bool getHtmlData(const QString &url);
    // The records of a whole thread in place of the held ones (the caller rewrites the log);
    // false, and nothing changed, when there are fewer than the records or the log hold.
    bool replaceRecords(QList<MessageRecord> records);
    // The fetch's failure from the HTTP client's last result: cancelled or failed.
    void noteFetchFailure();
    bool isHeadlineBoard();
    // The first address in message 2, less a final "/"; false when there is none.
    bool followHeadlineLink(QString &link) const;

    enum class SaveState { Fine, Failed, Told };

    QString m_workdir;
    WorkFolder m_work;
    BoardList *m_blist = nullptr;
    HttpClient *m_http = nullptr;
    const SettingsSource *m_settings = nullptr;

    QString m_title;
    QString m_url;
    QString m_path; // "category\board" as given
    QString m_boardDir; // absolute board folder; empty when the path is not two safe names
    QString m_key;
    QString m_logPath; // empty when the thread has no log
    QString m_indexPath; // the board's "thread.idx"; empty when the thread has no log
    QString m_statePath; // "<key>.state": the thread file as last fetched; empty without a log

    // The thread file as last fetched, whose messages are the records (a differential fetch
    // needs its size); size 0 when unknown.
    struct HeldFile {
        DatDownload::Held file;
        int messages = 0;
        JapaneseDecoder::Encoding encoding = JapaneseDecoder::Encoding::ShiftJis;
    };
    HeldFile m_held;
    bool m_heldUnsaved = false; // messages were appended since the state file was written
    bool m_offline = false;
    bool m_machi = false;
    BoardService::ThreadSource m_source = BoardService::ThreadSource::DatFile;
    int m_max = 0;
    int m_current = 0;
    Fetch m_fetch = Fetch::None;
    SaveState m_save = SaveState::Fine;

    QList<MessageRecord> m_records; // message n at n - 1
    QList<IndexEntry> m_index;

    QString m_headline_url;
    int m_headline_category = 0;
    int m_headline_board = 0;
};
