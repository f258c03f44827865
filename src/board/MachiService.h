#pragma once

#include "board/BoardService.h"

#include <QStringView>

// まちＢＢＳ as it serves readers today (machi.to and its areas): threads at read.cgi addresses,
// read as offlaw.cgi's numbered seven-field lines, only the new ones on a reload; posts go to
// /bbs/write.cgi.
class MachiService : public BoardService {
public:
    using BoardService::BoardService;

    QString threadPrefix() const override;
    QString threadFileUrl(const QString &key) const override;
    QString threadKey(const QString &thread_url) const override;
    ThreadSource threadSource() const override { return ThreadSource::NumberedLines; }
    QString postUrl() const override;
    bool isMachi() const override { return true; }

    QString numberedThreadUrl(const QString &key, int from) const override;
    SevenFieldParser::LastField numberedLastField() const override { return SevenFieldParser::LastField::Host; }
    // An error comes as a body of its own ("<ERROR>…"), never as lines of messages.
    NumberedAnswer numberedAnswer(const DownloadResult &result, const QByteArray &body) const override;

    // host (a port allowed) is machi.to or one of its areas.
    static bool servesHost(QStringView host);
    // The read.cgi address of a read.pl thread address ("…/bbs/read.pl?BBS=b&KEY=k"), on the same
    // scheme and host; url itself when it names no board and key.
    static QString currentAddress(const QString &url);
};

// まちＢＢＳ served the older way: a thread is one read.pl page, converted whole each time.
class MachiPageService : public MachiService {
public:
    using MachiService::MachiService;

    QString threadPrefix() const override;
    QString threadFileUrl(const QString &key) const override;
    QString threadKey(const QString &thread_url) const override;
    ThreadSource threadSource() const override { return ThreadSource::Page; }
};
