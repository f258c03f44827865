/*
 * Unit tests for BoardList that use no network. Menu pages are parsed from strings, board.list
 * files are written byte by byte, and initialize is driven through a FakeHttp that answers from an
 * address-to-page map and records each address it is asked for. dump turns a list into one string
 * through the category lookups while checking that those lookups agree with each other, so most
 * cases compare a single string. Each test gets a temporary folder holding a settings file, a
 * ConfigStore and a "work" folder, which every list from makeList reads and writes. A last test
 * checks HttpClient's stored settings and its progress fraction.
 */
#include "base/ConfigStore.h"
#include "board/BoardList.h"
#include "board/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Carries the "BBS MENU for 2ch" title. OnlineStart shows that initialize goes to the fallback
// when a page lacks it, and that the match ignores letter case.
const QString MenuHead = QStringLiteral(
    "<HTML>\n<HEAD>\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
    "<TITLE>BBS MENU for 2ch</TITLE>\n</HEAD>\n<BODY>\n");

QString menuPage(const QString &body)
{
    // menuPage wraps a body in MenuHead and the closing tags.
    return MenuHead + body + QStringLiteral("</BODY></HTML>\n");
}

// A download that answers from a table of addresses and remembers what was asked.
class FakeHttp : public HttpClient
{
public:
    QString get2(
        const QString &url, const QString &referer, QString &location_url, QString &nkf_option) override
    {
        Q_UNUSED(referer);
        requested.append(url);
        nkf_option = QStringLiteral("s");
        location_url = url;
        // An address missing from the map gives an empty page, which initialize treats as a failed
        // download. The location is always the requested address, so no redirect is ever seen.
        return pages.value(url);
    }
    void setProgress(qint32 received, qint32 expected)
    {
        // Sets the received and expected counts directly, so getProgress can be tested without a
        // download.
        m_received = received;
        m_expected = expected;
    }

    QMap<QString, QString> pages;
    QStringList requested;
};

class BoardListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_qsettings = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
        m_store = std::make_unique<ConfigStore>(*m_qsettings);
        m_work = m_dir.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(m_work));
    }

    // Every list shares the same store and work folder, so a new list can read what an earlier one
    // saved.
    std::unique_ptr<BoardList> makeList() { return std::make_unique<BoardList>(*m_store, m_work); }

    QString boardListPath() const { return QDir(m_work).filePath(QStringLiteral("board.list")); }

    void writeBoardList(const QByteArray &content)
    {
        QFile file(boardListPath());
        // WriteOnly truncates the file, and the QFile closes when the function returns.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readBoardList() const
    {
        QFile file(boardListPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_qsettings;
    std::unique_ptr<ConfigStore> m_store;
    QString m_work;
};

// The whole list in one line, through the lookups by category:
// "category{board<url>,...};..." plus per-category counts checked against the names.
std::string dump(const BoardList &list)
{
    QString out;
    const QStringList categories = list.getCategories();
    // getCategories has an empty entry 0, so its size is the category count plus one.
    EXPECT_EQ(categories.size(), list.getCategoryNum() + 1);
    for (int c = 1; c <= list.getCategoryNum(); ++c) {
        EXPECT_EQ(categories.at(c), list.getCategory(c));
        const QStringList names = list.getBoardNames(c);
        EXPECT_EQ(names.size(), list.getBoardNum(c) + 1) << "category " << c;
        if (c > 1)
            out += QLatin1Char(';');
        out += list.getCategory(c) + QLatin1Char('{');
        for (int b = 1; b < names.size(); ++b) {
            EXPECT_EQ(names.at(b), list.getBoardName(c, b));
            if (b > 1)
                out += QLatin1Char(',');
            out += list.getBoardName(c, b) + QLatin1Char('<') + list.getBoardUrl(c, b) + QLatin1Char('>');
        }
        out += QLatin1Char('}');
    }
    return out.toStdString();
}

TEST_F(BoardListTest, MissingOrEmptyConfigValuesGetTheirDefaultsWritten)
{
    // An empty value counts as missing, so the default is written. The BoardListUrl set below is
    // kept.
    m_store->setValue(QStringLiteral("Config/ExceptBoard"), QString());
    m_store->setValue(QStringLiteral("Config/BoardListUrl"), QStringLiteral("http://menu.example/"));
    auto list = makeList();

    EXPECT_EQ(m_store->value(QStringLiteral("Config/ExceptCategory")),
        QStringLiteral("おすすめ,特別企画,チャット,運営,ツール類,他のサイト,お絵かき"));
    EXPECT_EQ(m_store->value(QStringLiteral("Config/ExceptBoard")), QStringLiteral("電波2ch,TOPページ"));
    EXPECT_EQ(m_store->value(QStringLiteral("Config/BoardListUrl")), QStringLiteral("http://menu.example/"));
    // The fallback address was never set, so it gets BoardList::DefaultFallbackUrl.
    EXPECT_EQ(m_store->value(QStringLiteral("Config/BoardListFallbackUrl")), BoardList::DefaultFallbackUrl);
    EXPECT_EQ(list->exceptBoards(), QStringList({ QStringLiteral("電波2ch"), QStringLiteral("TOPページ") }));
    EXPECT_EQ(list->exceptCategories().size(), 7);
    EXPECT_EQ(list->boardListUrl(), QStringLiteral("http://menu.example/"));
}

TEST_F(BoardListTest, ParsesBoardMenuPages)
{
    const struct {
        const char *name;
        const char *body;
        const char *expected;
    } cases[] = {
        { "headings and boards",
            "<BR><BR><B>ニュース</B><BR>\n"
            "<A HREF=http://news.example/flash/>速報</A><br>\n"
            "<A HREF=http://news.example/world/ TARGET=_blank>国際</A><br>\n"
            "<BR><BR><B>趣味</B><BR>\n"
            "<A HREF=http://hobby.example/book/>本</A><br>\n",
            "ニュース{速報<http://news.example/flash/>,国際<http://news.example/world/>};"
            "趣味{本<http://hobby.example/book/>}" },
        { "tags in any letter case",
            "<b>ニュース</B><Br><a href=http://n.example/a/>甲</A><bR><A HrEf=http://n.example/b/ "
            "target=_BLANK>乙</a>",
            "ニュース{甲<http://n.example/a/>,乙<http://n.example/b/>}" },
        { "excluded category loses all its boards",
            "<B>チャット</B><BR><A HREF=http://c.example/talk/>雑談</A><BR>"
            "<B>趣味</B><BR><A HREF=http://h.example/book/>本</A><BR>",
            "趣味{本<http://h.example/book/>}" },
        { "excluded boards compare whole and ignore case",
            "<B>総合</B><BR><A HREF=http://a.example/top/>TOPページ</A><BR>"
            "<A HREF=http://a.example/top2/>topページ</A><BR>"
            "<A HREF=http://a.example/top3/>TOPページ案内</A><BR>"
            "<A HREF=http://a.example/x/>電波2CH</A><BR>",
            "総合{TOPページ案内<http://a.example/top3/>}" },
        { "excluded categories compare whole and ignore case",
            "<B>お絵かき</B><BR><A HREF=http://a.example/a/>絵</A><BR>"
            "<B>運営</B><BR><A HREF=http://a.example/b/>告知</A><BR>"
            "<B>運営補助</B><BR><A HREF=http://a.example/c/>補助</A><BR>",
            "運営補助{補助<http://a.example/c/>}" },
        { "address without TARGET runs to the first >",
            "<B>趣味</B><BR><A HREF=http://h.example/a/ class=x>本</A><BR>",
            "趣味{本<http://h.example/a/ class=x>}" },
        { "relative links and other pieces are ignored",
            "<B>趣味</B><BR><A HREF=/local/>内部</A><BR>ただの文章<BR>"
            "<A HREF=\"http://h.example/q/\">引用符付き</A><BR>"
            "<A HREF=http://h.example/a/>本</A><BR>",
            "趣味{本<http://h.example/a/>}" },
        { "boards before the first heading are ignored",
            "<A HREF=http://x.example/a/>迷子</A><BR><B>趣味</B><BR><A HREF=http://h.example/a/>本</A>",
            "趣味{本<http://h.example/a/>}" },
        { "a heading piece is never a board",
            "<B>趣味</B> <A HREF=http://h.example/a/>本</A><BR><A HREF=http://h.example/b/>映画</A>",
            "趣味{映画<http://h.example/b/>}" },
        { "a kept heading after an excluded one collects again",
            "<B>運営</B><BR><A HREF=http://a.example/a/>告知</A><BR><B>趣味</B><BR>"
            "<A HREF=http://h.example/a/>本</A><BR><B>チャット</B><BR><A HREF=http://c.example/>雑談</A>",
            "趣味{本<http://h.example/a/>}" },
        { "categories without boards stay", "<B>空</B><BR><B>趣味</B><BR>", "空{};趣味{}" },
        { "empty page", "", "" },
    };
    // One list is reused for every case, so each parse must fully replace the previous result.
    auto list = makeList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(list->parseBoardMenu(menuPage(QString::fromUtf8(c.body))));
        EXPECT_EQ(dump(*list), std::string(c.expected));
    }
}

TEST_F(BoardListTest, PagesThatCannotBeCutFailAndKeepTheOldList)
{
    const char *const bodies[] = {
        "<B>趣味<BR><A HREF=http://h.example/a/>本</A>", // heading without </b>
        "</B>x<B>趣味<BR>", // </b> only before the <b>
        "<B>趣味</B><BR><A HREF=http://h.example/a/>本<BR>", // board without </a>
        "<B>趣味</B><BR>x></A><A HREF=http://h.example/a/", // > and </a> before the address
    };
    auto list = makeList();
    // A good list is loaded first, so the check can show that each failed parse leaves it
    // untouched.
    ASSERT_TRUE(
        list->parseBoardMenu(menuPage(QStringLiteral("<B>元</B><BR><A HREF=http://o.example/a/>元板</A>"))));
    const std::string before = dump(*list);
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        // Each body lacks a closing tag or has it in the wrong place, so parseBoardMenu returns
        // false and the list does not change.
        EXPECT_FALSE(list->parseBoardMenu(menuPage(QString::fromUtf8(body))));
        EXPECT_EQ(dump(*list), before);
    }
}

TEST_F(BoardListTest, ExclusionListsComeFromTheStore)
{
    // Stored values replace the defaults completely: チャット is kept now, and only 趣味 and the boards
    // 本 and 映画 are dropped.
    m_store->setValue(QStringLiteral("Config/ExceptCategory"), QStringLiteral("趣味"));
    m_store->setValue(QStringLiteral("Config/ExceptBoard"), QStringLiteral("本,映画"));
    auto list = makeList();
    ASSERT_TRUE(list->parseBoardMenu(menuPage(QStringLiteral(
        "<B>チャット</B><BR><A HREF=http://c.example/a/>雑談</A><BR><A HREF=http://c.example/b/>本</A>"
        "<BR><B>趣味</B><BR><A HREF=http://h.example/a/>釣り</A>"))));
    EXPECT_EQ(dump(*list), "チャット{雑談<http://c.example/a/>}");
}

TEST_F(BoardListTest, LookupsByCategoryAndByTotalNumber)
{
    auto list = makeList();
    ASSERT_TRUE(list->parseBoardMenu(menuPage(QStringLiteral(
        "<B>一</B><BR><A HREF=http://a/1/>a1</A><BR><A HREF=http://a/2/>a2</A><BR>"
        "<A HREF=http://a/3/>a3</A><BR><B>二</B><BR><A HREF=http://b/1/>b1</A><BR>"
        "<A HREF=http://b/2/>b2</A><BR><A HREF=http://b/3/>b3</A><BR><A HREF=http://b/4/>b4</A>"))));
    // Three boards in 一 and four in 二, so total numbers 4 to 7 fall in 二; for example, total 5 is
    // 5 - 3 = board 2.
    ASSERT_EQ(list->getAllBoardNum(), 7);
    EXPECT_EQ(list->getBoardNum(1), 3);
    EXPECT_EQ(list->getBoardNum(2), 4);

    const struct {
        int total;
        int category;
        int board;
        const char *categoryBoard;
    } byTotal[] = {
        { -1, 0, 0, "" },
        { 0, 0, 0, "" },
        { 1, 1, 1, "一：a1" },
        { 3, 1, 3, "一：a3" },
        { 4, 2, 1, "二：b1" },
        { 5, 2, 2, "二：b2" },
        { 7, 2, 4, "二：b4" },
        { 8, 0, 0, "" },
    };
    for (const auto &c : byTotal) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(list->getCategoryIdx(c.total), c.category);
        EXPECT_EQ(list->getBoardIdx(c.total), c.board);
        EXPECT_EQ(list->getCategoryBoard(c.total), QString::fromUtf8(c.categoryBoard));
        if (c.category > 0) {
            // getCategoryBoard joins the category and board name with a full-width colon.
            EXPECT_EQ(list->getCategoryBoard(c.total),
                list->getCategory(c.category) + QStringLiteral("：")
                    + list->getBoardName(c.category, c.board));
        }
    }

    const struct {
        int category;
        int board;
        const char *name;
        const char *url;
    } byCategory[] = {
        { 1, 1, "a1", "http://a/1/" },
        { 2, 2, "b2", "http://b/2/" },
        { 2, 4, "b4", "http://b/4/" },
        { 1, 4, "", "" },
        { 2, 0, "", "" },
        { 2, -1, "", "" },
        { 0, 1, "", "" },
        { 3, 1, "", "" },
    };
    for (const auto &c : byCategory) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.board);
        // An out-of-range category or board, including 0 and negative numbers, gives empty text.
        EXPECT_EQ(list->getBoardName(c.category, c.board), QString::fromUtf8(c.name));
        EXPECT_EQ(list->getBoardUrl(c.category, c.board), QString::fromUtf8(c.url));
    }

    EXPECT_EQ(list->getCategory(0), QString());
    EXPECT_EQ(list->getCategory(3), QString());
    EXPECT_EQ(list->getBoardNum(0), 0);
    EXPECT_EQ(list->getBoardNum(3), 0);
    // Even a category that does not exist gives a list holding only the empty placeholder.
    EXPECT_EQ(list->getBoardNames(3), QStringList(QString()));
}

TEST_F(BoardListTest, EmptyListAnswersEveryLookup)
{
    auto list = makeList();
    EXPECT_EQ(list->getCategoryNum(), 0);
    EXPECT_EQ(list->getAllBoardNum(), 0);
    // An empty list still has the empty entry 0.
    EXPECT_EQ(list->getCategories(), QStringList(QString()));
    EXPECT_EQ(list->getCategoryIdx(1), 0);
    EXPECT_EQ(list->getBoardIdx(1), 0);
    EXPECT_EQ(list->getCategoryBoard(1), QString());
    EXPECT_EQ(list->getBoardName(1, 1), QString());
}

TEST_F(BoardListTest, SaveAndLoadRoundTrip)
{
    auto list = makeList();
    ASSERT_TRUE(list->parseBoardMenu(menuPage(QStringLiteral(
        "<B>ニュース</B><BR><A HREF=http://n.example/1/>速報,号外</A><BR>"
        "<A HREF=http://n.example/2/>国際</A><BR><A HREF=http://n.example/3/>経済</A><BR>"
        "<B>趣味</B><BR><A HREF=http://h.example/1/>本</A><BR><A HREF=http://h.example/2/>映画</A><BR>"
        "<A HREF=http://h.example/3/>釣り</A><BR><A HREF=http://h.example/4/>ソ十表</A><BR>"
        "<B>まちＢＢＳ</B><BR><A HREF=http://m.example/1/>関東</A><BR>"
        "<A HREF=http://m.example/2/>関西</A><BR><A HREF=http://m.example/3/>九州</A>"))));
    ASSERT_EQ(list->getAllBoardNum(), 10);
    ASSERT_TRUE(list->saveBoardList());

    // 3 categories and 10 boards: count, 3 names, count, 10 boards; CP932 with CR LF.
    const QByteArray raw = readBoardList();
    // 15 line ends: 1 category count, 3 names, 1 board count and 10 boards.
    EXPECT_EQ(raw.count("\r\n"), 15);
    EXPECT_TRUE(raw.endsWith("\r\n"));
    // The file starts with the category count, then the first category name encoded as CP932, not
    // UTF-8.
    EXPECT_TRUE(raw.startsWith("3\r\n\x83\x6a\x83\x85\x81\x5b\x83\x58\r\n"))
        << raw.left(20).toHex().toStdString();
    // Each board line is "category,url,name", with the category's number counted from 1.
    EXPECT_TRUE(raw.contains("\r\n10\r\n1,http://n.example/1/,"));
    EXPECT_TRUE(raw.contains("\r\n2,http://h.example/4/,\x83\x5c\x8f\x5c\x95\x5c\r\n"));
    // Saving wrote only board.list and created no folders for categories or boards.
    EXPECT_EQ(QDir(m_work).entryList(QDir::Files), QStringList({ QStringLiteral("board.list") }));

    auto loaded = makeList();
    ASSERT_TRUE(loaded->loadBoardList());
    EXPECT_EQ(dump(*loaded), dump(*list));
    // The comma inside "速報,号外" survives the round trip, so only the first two commas on a board
    // line separate fields.
    EXPECT_EQ(loaded->getBoardName(1, 1), QStringLiteral("速報,号外"));
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(loaded->getBoardNum(c), list->getBoardNum(c));
    EXPECT_EQ(loaded->getCategoryBoard(10), QStringLiteral("まちＢＢＳ：九州"));
}

TEST_F(BoardListTest, LoadingAMissingFileFails)
{
    auto list = makeList();
    // A missing file makes loading fail and leaves the list empty.
    EXPECT_FALSE(list->loadBoardList());
    EXPECT_EQ(list->getCategoryNum(), 0);
}

// What a damaged "board.list" gives: unreadable counts fail, an unreadable board line ends the
// boards, and a board of a category that does not exist is dropped.
TEST_F(BoardListTest, DamagedBoardListFiles)
{
    const struct {
        const char *name;
        const char *content;
        bool loads;
        const char *expected;
    } cases[] = {
        { "empty file", "", false, "" },
        { "count is not a number", "x\r\nA\r\n", false, "" },
        { "negative count", "-1\r\n0\r\n", false, "" },
        { "nothing listed", "0\r\n0\r\n", true, "" },
        { "count only", "0\r\n", true, "" },
        { "fewer categories than counted", "3\r\nA\r\nB\r\n", true, "A{};B{}" },
        { "board count missing", "1\r\nA\r\n", true, "A{}" },
        { "board count is not a number", "1\r\nA\r\nzz\r\n1,http://x/,b\r\n", true, "A{}" },
        { "fewer boards than counted", "1\r\nA\r\n5\r\n1,http://x/a/,a\r\n", true, "A{a<http://x/a/>}" },
        { "lines after the boards are ignored", "1\r\nA\r\n1\r\n1,http://x/a/,a\r\n1,http://x/b/,b\r\n", true,
            "A{a<http://x/a/>}" },
        { "a line without two commas ends the boards",
            "1\r\nA\r\n3\r\n1,http://x/a/,a\r\n1,http://x/b/\r\n1,http://x/c/,c\r\n", true,
            "A{a<http://x/a/>}" },
        { "a category that is not a number ends the boards",
            "1\r\nA\r\n3\r\n1,http://x/a/,a\r\nx,http://x/b/,b\r\n1,http://x/c/,c\r\n", true,
            "A{a<http://x/a/>}" },
        { "boards of missing categories are dropped",
            "1\r\nA\r\n4\r\n1,u1,a\r\n5,u2,b\r\n0,u3,c\r\n1,u4,d\r\n", true, "A{a<u1>,d<u4>}" },
        { "boards out of order are put in category order",
            "2\r\nA\r\nB\r\n3\r\n2,u1,b1\r\n1,u2,a1\r\n2,u3,b2\r\n", true, "A{a1<u2>};B{b1<u1>,b2<u3>}" },
        { "empty fields and unsafe names are kept", "2\r\n..\r\n\r\n2\r\n1,,a/b\r\n2,u,\r\n", true,
            "..{a/b<>};{<u>}" },
        { "line feeds alone", "1\nA\n1\n1,http://x/a/,a\n", true, "A{a<http://x/a/>}" },
        { "carriage returns alone, no end on the last line", "2\rA\r\r\n1\r2,u,b", true, "A{};{b<u>}" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBoardList(QByteArray(c.content));
        auto list = makeList();
        EXPECT_EQ(list->loadBoardList(), c.loads);
        EXPECT_EQ(dump(*list), std::string(c.expected));
        // Whatever was loaded, the lookups by total number agree with those by category.
        for (int total = 1; total <= list->getAllBoardNum(); ++total) {
            const int category = list->getCategoryIdx(total);
            const int board = list->getBoardIdx(total);
            EXPECT_EQ(list->getCategoryBoard(total),
                list->getCategory(category) + QStringLiteral("：") + list->getBoardName(category, board));
        }
    }
}

TEST_F(BoardListTest, OfflineStartReadsTheLocalCopy)
{
    auto list = makeList();
    FakeHttp http;
    QString error;
    bool offline = true;
    // Offline with no local copy gives -1 and the not-connected error, and offline stays true.
    EXPECT_EQ(list->initialize(http, error, offline), -1);
    EXPECT_EQ(error, QStringLiteral("インターネットに接続されていません。"));
    EXPECT_TRUE(offline);

    writeBoardList("1\r\nA\r\n1\r\n1,http://x/a/,a\r\n");
    error.clear();
    EXPECT_EQ(list->initialize(http, error, offline), 0);
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(offline);
    EXPECT_EQ(dump(*list), "A{a<http://x/a/>}");
    // In offline mode a local copy is loaded without any download being asked for.
    EXPECT_TRUE(http.requested.isEmpty());
}

TEST_F(BoardListTest, OnlineStart)
{
    const QString menuUrl = BoardList::DefaultBoardListUrl;
    const QString fallbackUrl = BoardList::DefaultFallbackUrl;
    const QString movedUrl = QStringLiteral("http://moved.example/bbsmenu.html");
    const QString good = menuPage(QStringLiteral("<B>趣味</B><BR><A HREF=http://h.example/a/>本</A>"));
    const QString lowerTitle = QStringLiteral(
        "<html><title>bbs menu FOR 2CH</title><b>趣味</b><br><a href=http://h.example/a/>本</a>");
    const QString other = QStringLiteral("<html><title>Not Found</title></html>");
    const QString uncuttable = menuPage(QStringLiteral("<B>趣味<BR>"));
    const QByteArray localCopy("1\r\nA\r\n1\r\n1,http://x/a/,a\r\n");

    // For each case: the pages served, whether a local copy exists, the expected result, error and
    // offline flag, the addresses asked for in order, the list, and the menu address stored
    // afterwards.
    const struct {
        const char *name;
        QMap<QString, QString> pages;
        bool haveLocalCopy;
        int result;
        QString error;
        bool offlineAfter;
        QStringList requested;
        std::string list;
        QString storedUrl;
    } cases[] = {
        { "downloaded and saved", { { menuUrl, good } }, true, 1, QString(), false, { menuUrl },
            "趣味{本<http://h.example/a/>}", menuUrl },
        { "title in other letter case", { { menuUrl, lowerTitle } }, false, 1, QString(), false, { menuUrl },
            "趣味{本<http://h.example/a/>}", menuUrl },
        { "download failed, local copy", {}, true, 0, QString(), true, { menuUrl }, "A{a<http://x/a/>}",
            menuUrl },
        { "download failed, no local copy", {}, false, -1,
            QStringLiteral("板リストのダウンロードに失敗しました。"), true, { menuUrl }, "", menuUrl },
        { "page moved", { { menuUrl, other }, { fallbackUrl, movedUrl }, { movedUrl, good } }, false, 1,
            QString(), false, { menuUrl, fallbackUrl, movedUrl }, "趣味{本<http://h.example/a/>}", movedUrl },
        { "wrong page again after the fallback",
            { { menuUrl, other }, { fallbackUrl, movedUrl }, { movedUrl, other } }, true, -1,
            QStringLiteral("板リストのURLが不正のため終了します、ソフト作者にご連絡ください。"), false,
            { menuUrl, fallbackUrl, movedUrl }, "", movedUrl },
        { "fallback address padded with spaces and a line end",
            { { menuUrl, other }, { fallbackUrl, QStringLiteral(" ") + movedUrl + QStringLiteral("\r\n") }, { movedUrl, good } },
            false, 1, QString(), false, { menuUrl, fallbackUrl, movedUrl }, "趣味{本<http://h.example/a/>}", movedUrl },
        { "fallback download failed", { { menuUrl, other } }, true, 0, QString(), true, { menuUrl, fallbackUrl },
            "A{a<http://x/a/>}", menuUrl },
        { "page cannot be cut, local copy kept", { { menuUrl, uncuttable } }, true, 0,
            QStringLiteral("板リストのページを読み取れませんでした"), false, { menuUrl }, "A{a<http://x/a/>}",
            menuUrl },
        { "page cannot be cut, no local copy", { { menuUrl, uncuttable } }, false, -1,
            QStringLiteral("板リストの読み込みに失敗しました、プログラムのバージョンアップが必要です。"),
            false, { menuUrl }, "", menuUrl },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no local copy and the default menu address, so no case depends on
        // the one before it.
        QFile::remove(boardListPath());
        m_store->setValue(QStringLiteral("Config/BoardListUrl"), menuUrl);
        if (c.haveLocalCopy)
            writeBoardList(localCopy);

        auto list = makeList();
        FakeHttp http;
        http.pages = c.pages;
        QString error;
        bool offline = false;
        EXPECT_EQ(list->initialize(http, error, offline), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(offline, c.offlineAfter);
        // The order is the menu, then the fallback file, then the address read from it. No other
        // address is asked for.
        EXPECT_EQ(http.requested, c.requested);
        EXPECT_EQ(dump(*list), c.list);
        // The moved address is stored even when its page turns out to be wrong, as in the "wrong
        // page again" case.
        EXPECT_EQ(m_store->value(QStringLiteral("Config/BoardListUrl")), c.storedUrl);

        // Only a download that was parsed rewrites the local copy.
        if (c.result == 1) {
            auto reloaded = makeList();
            ASSERT_TRUE(reloaded->loadBoardList());
            EXPECT_EQ(dump(*reloaded), c.list);
        } else if (c.haveLocalCopy) {
            EXPECT_EQ(readBoardList(), localCopy);
        }
    }
}

// The fallback file comes from the network: only a web address on one line is taken from it.
TEST_F(BoardListTest, FallbackAddressIsTakenOnlyWhenItIsAWebAddress)
{
    const QString menuUrl = BoardList::DefaultBoardListUrl;
    const QString fallbackUrl = BoardList::DefaultFallbackUrl;
    const QString other = QStringLiteral("<html><title>Not Found</title></html>");
    const QByteArray localCopy("1\r\nA\r\n1\r\n1,http://x/a/,a\r\n");
    // Non-web schemes, an address with no host, more than one line, and an embedded blank are all
    // refused.
    for (const char *answer : { "file:///etc/passwd", "file://html.txt", "garbage", "javascript:alert(1)",
             "ftp://h.example/bbsmenu.html", "http://", "http://h.example/a\nfile:///etc/passwd",
             "http://h.example/a b" }) {
        SCOPED_TRACE(answer);
        m_store->setValue(QStringLiteral("Config/BoardListUrl"), menuUrl);
        writeBoardList(localCopy);
        auto list = makeList();
        FakeHttp http;
        http.pages = { { menuUrl, other }, { fallbackUrl, QString::fromUtf8(answer) } };
        QString error;
        bool offline = false;
        // Unlike a fallback download that fails and falls back to the local copy, an answer that
        // is not a web address ends with -1.
        EXPECT_EQ(list->initialize(http, error, offline), -1);
        EXPECT_EQ(error, QStringLiteral("板リストのURLが不正のため終了します、ソフト作者にご連絡ください。"));
        EXPECT_EQ(http.requested, QStringList({ menuUrl, fallbackUrl }));
        // The stored menu address and the local copy are both unchanged.
        EXPECT_EQ(m_store->value(QStringLiteral("Config/BoardListUrl")), menuUrl);
        EXPECT_EQ(readBoardList(), localCopy);
    }
}

TEST(HttpTest, SettingsAreStoredAndProgressIsAFraction)
{
    FakeHttp http;
    EXPECT_EQ(http.getProgress(), 0.0f);
    EXPECT_FALSE(http.isDownloading());

    http.initialize(QStringLiteral("Monazilla/1.00 (Vere 2zu/2.03) "), QStringLiteral("p:8080"), 1, 2, 3);
    EXPECT_EQ(http.userAgent(), QStringLiteral("Monazilla/1.00 (Vere 2zu/2.03) "));
    EXPECT_EQ(http.proxy(), QStringLiteral("p:8080"));
    EXPECT_EQ(http.connectTimeout(), 1);
    EXPECT_EQ(http.receiveTimeout(), 2);
    EXPECT_EQ(http.sendTimeout(), 3);

    const struct {
        qint32 received;
        qint32 expected;
        float progress;
    } cases[] = { { 10240, 25000, 10240.0f / 25000.0f }, { 25000, 25000, 1.0f }, { 500, 0, 0.0f },
        { 500, -1, 0.0f } };
    for (const auto &c : cases) {
        http.setProgress(c.received, c.expected);
        EXPECT_FLOAT_EQ(http.getProgress(), c.progress) << c.received << "/" << c.expected;
    }
}

} // namespace
