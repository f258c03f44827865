#pragma once

#include "board/BoardService.h"

#include <QStringView>

// 5ch and bbspink as they serve readers today. Both live on today's domain only: addresses of
// the old domains (2ch.net, then 5ch.net) are mapped to it, over https.
class FiveChService : public BoardService {
public:
    static const QString CurrentDomain; // "5ch.io"

    using BoardService::BoardService;

    // A dropped thread: its file in the board's "oyster" folder, then its read.cgi page (the only
    // form a thread moved to a past-log server is served in).
    QList<PastLog> pastLogs(const QString &key) const override;

    // host (a port allowed) belongs to 5ch, bbspink or one of 5ch's old domains.
    static bool servesHost(QStringView host);
    // host (a port allowed) is on one of 5ch's old domains.
    static bool isOldHost(QStringView host);
    // url with an old domain replaced by today's, over https.
    static QString currentAddress(const QString &url);
};
