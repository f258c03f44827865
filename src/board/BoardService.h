#pragma once

#include "board/JapaneseDecoder.h"
#include "board/SevenFieldParser.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct DownloadResult;

// How one service serves a board: the addresses of its thread list, threads and posting form.
// This class is the 2ch-style service (the 2000s protocol, still spoken by 2ch-compatible
// servers); services that differ override what differs. forBoard() picks the class.
class BoardService {
public:
    // The service of a board address ("scheme://host/board/"). A board on machi.to is today's
    // まちＢＢＳ; machi_category (the board is listed in a まちＢＢＳ category) makes any other
    // host the sister service read through read.pl pages.
    static std::unique_ptr<BoardService> forBoard(const QString &board_url, bool machi_category);
    // The service of a thread address made by threadPrefix().
    static std::unique_ptr<BoardService> forThread(const QString &thread_url);
    // An address as its service serves it today: an old domain becomes the current one, a
    // read.pl thread address on machi.to its read.cgi address. Every other address comes back
    // unchanged.
    static QString currentAddress(const QString &url);
    // Whether currentAddress(url) is url itself (a quick test, for whole lists of addresses).
    static bool isCurrentAddress(QStringView url);

    // scheme is "http" or "https"; host may carry a port.
    BoardService(const QString &scheme, const QString &host, const QString &board);
    virtual ~BoardService() = default;

    QString boardUrl() const;
    QString subjectUrl() const;
    // Thread address = prefix + key.
    virtual QString threadPrefix() const;
    // The thread's file; empty for a service that serves threads as pages.
    virtual QString threadFileUrl(const QString &key) const;
    // The key of a thread address made by threadPrefix(): its text after the last "/".
    virtual QString threadKey(const QString &thread_url) const;
    // How a thread is read: a thread file fetched whole or from its last byte on, numbered
    // lines fetched from the next number on, or one page converted whole.
    enum class ThreadSource { DatFile, NumberedLines, Page };
    virtual ThreadSource threadSource() const { return ThreadSource::DatFile; }
    // Where a thread whose file is no longer served may still be read, in the order to try.
    struct PastLog {
        QString url;
        bool page = false; // a read.cgi page, not a thread file
    };
    virtual QList<PastLog> pastLogs(const QString &key) const;
    // Where a post is sent.
    virtual QString postUrl() const;
    virtual bool isMachi() const { return false; }

    // Services that serve a thread as numbered seven-field lines, from any message on: the
    // address of the messages from number `from` on (1: all of them); empty for a service that
    // serves thread files.
    virtual QString numberedThreadUrl(const QString &key, int from) const;
    virtual SevenFieldParser::LastField numberedLastField() const { return SevenFieldParser::LastField::Id; }
    virtual JapaneseDecoder::Encoding numberedEncoding() const { return JapaneseDecoder::Encoding::ShiftJis; }
    // What a 2xx answer to numberedThreadUrl holds.
    enum class NumberedAnswer {
        Messages, // lines of messages (or none: nothing new)
        Archived, // the thread moved to the service's archive (pastLogs)
        Missing,  // an error: no such board or thread
    };
    virtual NumberedAnswer numberedAnswer(const DownloadResult &result, const QByteArray &body) const;

    // The board's new address when a subject.txt request for it ended at final_url on another
    // host or scheme (a moved board); empty when it did not move.
    QString movedBoardUrl(const QString &final_url) const;

protected:
    QString origin() const;

    QString m_scheme;
    QString m_host;
    QString m_board;
};
