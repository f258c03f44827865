/*
 * Checks BoardService's address rules against tables of expected results. currentAddress turns
 * stored addresses on older domains, and read.pl thread forms on machi.to, into today's form.
 * forBoard picks a service subclass, and the test compares that service's thread prefix, dat file
 * URL and post URL. Each row is named with SCOPED_TRACE, so a failing expectation shows its input.
 * The second test also feeds each service's own thread address back into forThread, so the two
 * factories must agree on prefix, post URL and thread key.
 */
#include "board/BoardService.h"
#include "board/FiveChService.h"
#include "board/MachiService.h"

#include <gtest/gtest.h>

namespace
{

TEST(BoardService, OldDomainsOf5chBecomeTodays)
{
    // current equals stored in every row where nothing applies. For the read.pl rows, BBS and KEY
    // are found in any order and in any letter case, and extra parameters such as START are
    // dropped. A row without KEY is left unchanged.
    const struct {
        const char *stored;
        const char *current;
    } rows[] = {
        { "http://menu.2ch.net/bbsmenu.html", "https://menu.5ch.io/bbsmenu.html" },
        { "http://pc11.2ch.net/tech/", "https://pc11.5ch.io/tech/" },
        { "https://egg.5ch.net/test/read.cgi/soft/1234567890", "https://egg.5ch.io/test/read.cgi/soft/1234567890" },
        { "http://EGG.5CH.NET:80/soft/", "https://EGG.5ch.io/soft/" },
        { "http://2ch.net/", "https://5ch.io/" },
        { "//pc.5ch.net/prog/", "https://pc.5ch.io/prog/" },
        // Unchanged: today's domain, other services, names that only end in the same letters.
        { "http://egg.5ch.io/soft/", "http://egg.5ch.io/soft/" },
        { "https://mercury.bbspink.com/pink/", "https://mercury.bbspink.com/pink/" },
        { "https://menu.open2ch.net/bbsmenu.html", "https://menu.open2ch.net/bbsmenu.html" },
        { "https://menu.2ch.sc/bbsmenu.html", "https://menu.2ch.sc/bbsmenu.html" },
        { "http://127.0.0.1:8080/cook/", "http://127.0.0.1:8080/cook/" },
        { "http://example.com/2ch.net/", "http://example.com/2ch.net/" },
        { "2ch.net", "2ch.net" },
        // まちＢＢＳ's read.pl thread addresses are read.cgi ones on machi.to, and only there.
        { "http://kanto.machi.to/bbs/read.pl?BBS=kanto&KEY=1116000001",
            "http://kanto.machi.to/bbs/read.cgi/kanto/1116000001" },
        { "https://machi.to/bbs/READ.PL?key=12&bbs=tokyo&START=3", "https://machi.to/bbs/read.cgi/tokyo/12" },
        { "http://kanto.machi.to/bbs/read.pl?BBS=kanto", "http://kanto.machi.to/bbs/read.pl?BBS=kanto" },
        { "http://kanto.machi.to/kanto/", "http://kanto.machi.to/kanto/" },
        { "http://old.example/bbs/read.pl?BBS=kanto&KEY=1", "http://old.example/bbs/read.pl?BBS=kanto&KEY=1" },
        { "", "" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        const QString stored = QString::fromUtf8(row.stored);
        EXPECT_EQ(BoardService::currentAddress(stored), QString::fromUtf8(row.current));
        // isCurrentAddress must be true exactly when currentAddress leaves the input as it was, so
        // one table checks both functions.
        EXPECT_EQ(BoardService::isCurrentAddress(stored), stored == QString::fromUtf8(row.current));
    }
}

// Each board gets its service's addresses, with the board's own scheme and host.
TEST(BoardService, AddressesOfEachService)
{
    // machiCategory is passed to forBoard. file is the expected threadFileUrl for key 1234567890,
    // and an empty file means the service gives no such URL.
    const struct {
        const char *board;
        bool machiCategory;
        const char *kind;
        const char *prefix;
        const char *file;
        const char *post;
    } rows[] = {
        { "https://egg.example.5ch.io/softex/", false, "5ch", "https://egg.example.5ch.io/test/read.cgi/softex/",
            "https://egg.example.5ch.io/softex/dat/1234567890.dat", "https://egg.example.5ch.io/test/bbs.cgi" },
        { "https://mercury.bbspink.com/pinkex/", false, "5ch", "https://mercury.bbspink.com/test/read.cgi/pinkex/",
            "https://mercury.bbspink.com/pinkex/dat/1234567890.dat", "https://mercury.bbspink.com/test/bbs.cgi" },
        { "http://127.0.0.1:8080/cook/", false, "2ch", "http://127.0.0.1:8080/test/read.cgi/cook/",
            "http://127.0.0.1:8080/cook/dat/1234567890.dat", "http://127.0.0.1:8080/test/bbs.cgi" },
        { "HTTPS://open2ch.example/oo/", false, "2ch", "https://open2ch.example/test/read.cgi/oo/",
            "https://open2ch.example/oo/dat/1234567890.dat", "https://open2ch.example/test/bbs.cgi" },
        // まちＢＢＳ is told by its host; the category makes another host the read.pl form.
        { "https://tokyo.machi.to/tokyo/", false, "machi", "https://tokyo.machi.to/bbs/read.cgi/tokyo/",
            "https://tokyo.machi.to/bbs/offlaw.cgi/2/tokyo/1234567890/", "https://tokyo.machi.to/bbs/write.cgi" },
        { "http://machi.to:8080/kanto/", true, "machi", "http://machi.to:8080/bbs/read.cgi/kanto/",
            "http://machi.to:8080/bbs/offlaw.cgi/2/kanto/1234567890/", "http://machi.to:8080/bbs/write.cgi" },
        { "http://notmachi.to/kanto/", false, "2ch", "http://notmachi.to/test/read.cgi/kanto/",
            "http://notmachi.to/kanto/dat/1234567890.dat", "http://notmachi.to/test/bbs.cgi" },
        { "http://127.0.0.1:8080/kanto/", true, "machi-page", "http://127.0.0.1:8080/bbs/read.pl?BBS=kanto&KEY=", "",
            "http://127.0.0.1:8080/bbs/write.cgi" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.board);
        // Per the rows, a machi.to host or a subdomain of it gives the machi kind whatever the
        // category. notmachi.to does not match. Any other host with the category set gives the
        // read.pl page kind.
        const auto service = BoardService::forBoard(QString::fromUtf8(row.board), row.machiCategory);
        // The first cast that succeeds names the kind, so the order matters if one service type
        // derives from another. Any other type counts as "2ch".
        const std::string kind = dynamic_cast<FiveChService *>(service.get()) ? "5ch"
            : dynamic_cast<MachiPageService *>(service.get())                 ? "machi-page"
            : dynamic_cast<MachiService *>(service.get())                     ? "machi"
                                                                              : "2ch";
        EXPECT_EQ(kind, row.kind);
        // isMachi is expected for both the "machi" and "machi-page" kinds.
        EXPECT_EQ(service->isMachi(), kind.starts_with("machi"));
        EXPECT_EQ(service->threadPrefix(), QString::fromUtf8(row.prefix));
        EXPECT_EQ(service->threadFileUrl(QStringLiteral("1234567890")), QString::fromUtf8(row.file));
        EXPECT_EQ(service->postUrl(), QString::fromUtf8(row.post));
        // A thread address leads back to the same service and addresses.
        const auto ofThread = BoardService::forThread(service->threadPrefix() + QStringLiteral("1234567890"));
        EXPECT_EQ(ofThread->threadPrefix(), service->threadPrefix());
        EXPECT_EQ(ofThread->postUrl(), service->postUrl());
        // threadKey must recover exactly the appended key, including after the read.pl prefix that
        // ends in "KEY=".
        EXPECT_EQ(ofThread->threadKey(service->threadPrefix() + QStringLiteral("1234567890")), QStringLiteral("1234567890"));
    }
}

} // namespace
