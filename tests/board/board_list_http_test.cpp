// The board list's start against the sample service: each outcome of the download.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "base/ConfigStore.h"
#include "base/LineFile.h"
#include "board/BoardList.h"
#include "board/HttpClient.h"
#include "support/SampleBbsSuite.h"

namespace {

// The exact error texts that BoardList::initialize reports; the tests compare them character for
// character.
const QString NoDownload = QStringLiteral("板リストのダウンロードに失敗しました。");
const QString NotConnected = QStringLiteral("インターネットに接続されていません。");
const QString BadUrl = QStringLiteral("板リストのURLが不正のため終了します、ソフト作者にご連絡ください。");
const QString UnusableMenu = QStringLiteral("板リストのページを読み取れませんでした");
const QString CannotCut = QStringLiteral("板リストの読み込みに失敗しました、プログラムのバージョンアップが必要です。");

class BoardListHttpTest : public SampleBbsSuite {
protected:
    QTemporaryDir dir;
    std::unique_ptr<QSettings> qsettings;
    std::unique_ptr<ConfigStore> config;
    // Declared after dir, so dir.path() already exists when the client is built.
    HttpClient http{dir.path()};

    void SetUp() override
    {
        SampleBbsSuite::SetUp();
        // Skips the rest of SetUp when the sample service failed to start.
        if (HasFatalFailure())
            return;
        qsettings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
        config = std::make_unique<ConfigStore>(*qsettings);
        config->setValue(QStringLiteral("Config/BoardListUrl"), s_bbs->boardMenuUrl());
        // Points the fallback at the sample service's "/bbsmenu-url.txt", so the moved-page path
        // can be exercised.
        config->setValue(QStringLiteral("Config/BoardListFallbackUrl"), s_bbs->url(QStringLiteral("/bbsmenu-url.txt")));
        http.initialize(QStringLiteral("Monazilla/1.00 (Vere 2zu/2.03) "), QString(), 5000, 5000, 5000);
    }
    void writeSavedList()
    {
        // The stored list format is: the category count, each category name, the board count, then
        // one "category,url,name" line per board. Here that is one category holding one board. The
        // write result is not checked.
        LineFile::writeLines(dir.filePath(QStringLiteral("board.list")),
                             {QStringLiteral("1"), QStringLiteral("保存"), QStringLiteral("1"),
                              QStringLiteral("1,http://127.0.0.1:1/saved/,保存板")});
    }
    struct Outcome {
        int result;
        QString error;
        bool offline;
        std::unique_ptr<BoardList> list;
    };
    // Builds a new BoardList every time, so only the settings store and the files in dir carry
    // over between calls. The offline flag is passed in and read back because initialize can
    // change it.
    Outcome start(bool offline = false)
    {
        Outcome o;
        o.list = std::make_unique<BoardList>(*config, dir.path());
        o.offline = offline;
        // In these tests, 1 means the download was parsed, 0 means the stored list is in use, and
        // -1 means a failure reported in error.
        o.result = o.list->initialize(http, o.error, o.offline);
        return o;
    }
};


TEST_F(BoardListHttpTest, DownloadsParsesExcludesAndSaves)
{
    const Outcome o = start();
    ASSERT_EQ(o.result, 1) << o.error.toStdString();
    EXPECT_FALSE(o.offline);
    const QStringList categories = o.list->getCategories();
    // These are default excluded categories, so none of them may appear after parsing.
    for (const char16_t *gone : {u"おすすめ", u"チャット", u"運営", u"他のサイト"})
        EXPECT_FALSE(categories.contains(QString::fromUtf16(gone)));
    bool machi = false;
    for (const QString &c : categories)
        machi = machi || c.contains(QStringLiteral("まちＢＢＳ"));
    EXPECT_TRUE(machi);
    for (int c = 1; c <= o.list->getCategoryNum(); ++c) {
        const QStringList boards = o.list->getBoardNames(c);
        EXPECT_FALSE(boards.contains(QStringLiteral("TOPページ")));
        EXPECT_FALSE(boards.contains(QStringLiteral("電波2ch")));
        // Starts at 1 because entry 0 of getBoardNames is an empty placeholder.
        for (int b = 1; b < boards.size(); ++b)
            EXPECT_TRUE(o.list->getBoardUrl(c, b).startsWith(s_bbs->baseUrl())) << o.list->getBoardUrl(c, b).toStdString();
    }
    // Reading board.list into a new list shows that the download was saved with the same
    // categories and board count.
    BoardList reread(*config, dir.path());
    ASSERT_TRUE(reread.loadBoardList());
    EXPECT_EQ(reread.getCategories(), categories);
    EXPECT_EQ(reread.getAllBoardNum(), o.list->getAllBoardNum());
}

TEST_F(BoardListHttpTest, FailureTable)
{
    struct Case {
        const char *name;
        bool offline;
        bool saved;
        const char *mode;
        int result;
        const QString *error;
        bool offlineAfter;
    };
    const Case cases[] = {
        {"offline, saved", true, true, "normal", 0, nullptr, true},
        {"offline, none", true, false, "normal", -1, &NotConnected, true},
        {"download fails, saved", false, true, "empty", 0, nullptr, true},
        {"download fails, none", false, false, "empty", -1, &NoDownload, true},
        {"error status is a failed download", false, true, "error", 0, nullptr, true},
        {"cut off, saved", false, true, "reset", 0, nullptr, true},
        {"stalled, none", false, false, "hang", -1, &NoDownload, true},
        {"no title even after the fallback", false, true, "notitle", -1, &BadUrl, false},
    };
    // Short timeouts keep the "hang" mode case from stalling the test.
    http.initialize(QStringLiteral("agent"), QString(), 500, 500, 500);
    for (const Case &c : cases) {
        // Removing board.list means only c.saved decides whether a stored list exists in each
        // case.
        QFile::remove(dir.filePath(QStringLiteral("board.list")));
        if (c.saved)
            writeSavedList();
        // The mode only affects the "/bbsmenu.html" page, so the fallback file is still served
        // normally.
        ASSERT_TRUE(s_bbs->setMode(QString::fromLatin1(c.mode), QStringLiteral("/bbsmenu.html")));
        const Outcome o = start(c.offline);
        EXPECT_EQ(o.result, c.result) << c.name;
        EXPECT_EQ(o.error, c.error ? *c.error : QString()) << c.name;
        EXPECT_EQ(o.offline, c.offlineAfter) << c.name;
        // A result of 0 means the stored list was loaded, and its only category is "保存".
        if (c.result == 0) {
            EXPECT_EQ(o.list->getCategory(1), QStringLiteral("保存")) << c.name;
        }
        // The fallback path can store a different menu address, so each case resets it to start
        // from the same page.
        config->setValue(QStringLiteral("Config/BoardListUrl"), s_bbs->boardMenuUrl());
    }
}

TEST_F(BoardListHttpTest, MovedPageIsFoundThroughTheFallbackAddress)
{
    config->setValue(QStringLiteral("Config/BoardListUrl"), s_bbs->url(QStringLiteral("/old/bbsmenu.html")));
    const Outcome o = start();
    EXPECT_EQ(o.result, 1) << o.error.toStdString();
    // After the old address gives the wrong page, the address read from the fallback file is
    // stored as the new menu address.
    EXPECT_EQ(config->value(QStringLiteral("Config/BoardListUrl")), s_bbs->boardMenuUrl());
}

TEST_F(BoardListHttpTest, PageThatCannotBeCutIsRefused)
{
    const QString page = dir.filePath(QStringLiteral("menu.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The heading has no closing </B>, so the page cannot be split into parts. With no stored
    // list, initialize fails and board.list is never written.
    file.write("<TITLE>BBS MENU for 2ch</TITLE><BR><B>\x83\x6a\x83\x85\x81\x5b\x83\x58<BR><A HREF=http://a/b/>x</A><BR>");
    file.close();
    config->setValue(QStringLiteral("Config/BoardListUrl"), QStringLiteral("file://") + page);
    const Outcome o = start();
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.error, CannotCut);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("board.list"))));
}

// A menu page that cannot be used leaves the stored list, byte for byte, in use.
TEST_F(BoardListHttpTest, UnusablePageKeepsTheStoredList)
{
    const QByteArray title = "<TITLE>BBS MENU for 2ch</TITLE>";
    const QByteArray pages[] = {
        title + "<BR><B>cat</B><BR><A HREF=http://a/b/>cut off here", // cut mid-link
        title + "<BR><B>cat</B><BR>",                                  // no board at all
    };
    const QString path = dir.filePath(QStringLiteral("menu.html"));
    config->setValue(QStringLiteral("Config/BoardListUrl"), QStringLiteral("file://") + path);
    for (const QByteArray &page : pages) {
        // Rewritten on every pass, so each page starts from the same stored bytes.
        writeSavedList();
        QFile saved(dir.filePath(QStringLiteral("board.list")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray before = saved.readAll();
        saved.close();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(page);
        file.close();

        const Outcome o = start();
        // An unusable page gives 0 and UnusableMenu but leaves offline false, unlike a failed
        // download.
        EXPECT_EQ(o.result, 0) << page.constData();
        EXPECT_EQ(o.error, UnusableMenu);
        EXPECT_FALSE(o.offline);
        EXPECT_EQ(o.list->getBoardName(1, 1), QStringLiteral("保存板"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), before);
        saved.close();
    }
}

// Line breaks, other control characters and a NUL byte inside names: each becomes a blank, the
// rest of the page is read, and every name stays on its own line of "board.list".
TEST_F(BoardListHttpTest, ControlCharactersInNamesBecomeBlanks)
{
    const QString path = dir.filePath(QStringLiteral("menu.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const char page[] = "<TITLE>BBS MENU for 2ch</TITLE><BR><B>a\nb\rc</B><BR>"
                        "<A HREF=http://h/one/>x\ty\x01</A><BR>"
                        "<A HREF=http://h/two/>N\0L</A><BR>"
                        "<A HREF=http://h/three/>last</A><BR>";
    // Uses sizeof - 1 so the embedded NUL is written and only the trailing terminator is dropped;
    // a write that stops at NUL would cut the page after "N".
    file.write(page, sizeof page - 1);
    file.close();
    config->setValue(QStringLiteral("Config/BoardListUrl"), QStringLiteral("file://") + path);
    const Outcome o = start();
    ASSERT_EQ(o.result, 1) << o.error.toStdString();
    // Each control character becomes one blank: "x\ty\x01" becomes "x y ". Entry 0 is the empty
    // placeholder.
    const QStringList expected{QString(), QStringLiteral("x y "), QStringLiteral("N L"), QStringLiteral("last")};
    EXPECT_EQ(o.list->getCategories(), (QStringList{QString(), QStringLiteral("a b c")}));
    EXPECT_EQ(o.list->getBoardNames(1), expected);

    QStringList lines;
    ASSERT_TRUE(LineFile::readLines(dir.filePath(QStringLiteral("board.list")), lines));
    // Six lines: the category count, one category, the board count, and three boards. No name was
    // split across lines.
    EXPECT_EQ(lines.size(), 6);
    BoardList reread(*config, dir.path());
    ASSERT_TRUE(reread.loadBoardList());
    EXPECT_EQ(reread.getBoardNames(1), expected);
    // The third board's address still reads back correctly after the NUL in the board before it.
    EXPECT_EQ(reread.getBoardUrl(1, 3), QStringLiteral("http://h/three/"));
}

TEST_F(BoardListHttpTest, LargeAndOddMenus)
{
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("bigmenu")));
    Outcome big = start();
    ASSERT_EQ(big.result, 1);
    EXPECT_GE(big.list->getAllBoardNum(), 10000);
    // The last total board number maps to the last category.
    EXPECT_EQ(big.list->getCategoryIdx(big.list->getAllBoardNum()), big.list->getCategoryNum());

    // A menu without a single board does not replace the stored list.
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("titleonly")));
    Outcome empty = start();
    EXPECT_EQ(empty.result, 0);
    EXPECT_EQ(empty.error, UnusableMenu);
    // The "titleonly" page gives 0, and the list keeps the board count from the large menu saved
    // in board.list.
    EXPECT_EQ(empty.list->getAllBoardNum(), big.list->getAllBoardNum());
    QFile::remove(dir.filePath(QStringLiteral("board.list")));
    Outcome none = start();
    // With no board.list stored, the same empty menu is accepted as a valid list with no
    // categories.
    EXPECT_EQ(none.result, 1);
    EXPECT_EQ(none.list->getCategoryNum(), 0);
    EXPECT_EQ(none.list->getAllBoardNum(), 0);

    // Names that are no safe folder names are listed as they are; nothing is made of them here.
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("badnames")));
    Outcome odd = start();
    ASSERT_EQ(odd.result, 1);
    EXPECT_TRUE(odd.list->getCategories().contains(QStringLiteral("../x")));
    // Parsing created no folders in dir, even for names such as "../x".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    BoardList reread(*config, dir.path());
    ASSERT_TRUE(reread.loadBoardList());
    EXPECT_EQ(reread.getCategories(), odd.list->getCategories());
}

} // namespace
