#pragma once

#include "board/BoardService.h"

#include <QStringView>

// したらば (JBBS): a board is "DIR/NUMBER" on jbbs.shitaraba.net (formerly jbbs.livedoor.jp).
// Threads are served by rawmode.cgi as numbered lines in EUC-JP, from any number on; an error is
// told in the answer's "ERROR" header, and an archived thread ("STORAGE IN") is read from its
// read_archive.cgi page.
class ShitarabaService : public BoardService {
public:
    // board: "DIR/NUMBER".
    using BoardService::BoardService;

    // host (a port allowed) is したらば's, today's or the old one.
    static bool servesHost(QStringView host);
    // The board ("DIR/NUMBER") of a board address "scheme://host/DIR/NUMBER/"; empty when the
    // address has not both parts.
    static QString boardOf(const QString &board_url);
    // The board of a thread address "scheme://host/bbs/read.cgi/DIR/NUMBER/KEY"; empty when none.
    static QString boardOfThread(const QString &thread_url);

    QString threadPrefix() const override;
    QString threadFileUrl(const QString &key) const override;
    QList<PastLog> pastLogs(const QString &key) const override;
    // write.cgi of the board; a reply adds the thread's key and "/" (a new thread: "new/").
    QString postUrl() const override;

    ThreadSource threadSource() const override { return ThreadSource::NumberedLines; }
    QString numberedThreadUrl(const QString &key, int from) const override;
    SevenFieldParser::LastField numberedLastField() const override { return SevenFieldParser::LastField::Id; }
    JapaneseDecoder::Encoding numberedEncoding() const override { return JapaneseDecoder::Encoding::EucJp; }
    NumberedAnswer numberedAnswer(const DownloadResult &result, const QByteArray &body) const override;
};
