/*
 * Tests BookmarkList and BookmarkItaList, which keep thread bookmarks (category, board, title,
 * key) and board bookmarks (category, board) in bookmark.list and bookmark_ita.list. Both files
 * hold CP932 comma-separated lines ending in CRLF, inside a working folder. Each test gets a fresh
 * QTemporaryDir through the BookmarkTest fixture, whose write and read helpers convert CP932 so
 * file contents can be compared as text. A list is built on the folder path and initialize is
 * called before any other use. add appends one line to the file, move and remove rewrite the whole
 * file from memory, and a failed rewrite must leave the old file whole. Item indexes start at 1,
 * and item 0 is an empty entry.
 */
#include "FileSizeLimit.h"

#include "base/Cp932.h"
#include "board/BookmarkItaList.h"
#include "board/BookmarkList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class BookmarkTest : public ::testing::Test
{
protected:
    // Stops the test early if the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString file(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Overwrites the named file with the text encoded as CP932. The ASSERT inside this void helper
    // returns only from the helper, not from the test.
    void write(const char *name, const QString &text)
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Cp932::encode(text));
    }
    // Gives "<missing>" when the file cannot be opened, so an absent file never compares equal to
    // an empty one.
    QString read(const char *name) const
    {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? Cp932::decode(in.readAll()) : QStringLiteral("<missing>");
    }

    // Four thread bookmarks A..D on one board, keys 1..4.
    void addFour(BookmarkList &list)
    {
        // The key comes from the letter: 'C' - 'A' + 1 gives "3".
        for (const char *name : { "A", "B", "C", "D" }) {
            list.add(QStringLiteral("料理"), QStringLiteral("料理板"), QString::fromLatin1(name),
                     QString::number(name[0] - 'A' + 1));
        }
    }
    // Collects the titles of items 1..getNum in order. The index is copied into idx because the
    // getters take an int reference and may change it.
    static QStringList names(const BookmarkList &list)
    {
        QStringList out;
        for (int i = 1; i <= list.getNum(); ++i) {
            int idx = i;
            out << list.getThreadName(idx);
        }
        return out;
    }

    QTemporaryDir m_dir;
};

// After initialize, both files exist and are empty. The board list still reports one empty entry,
// the item at index 0.
TEST_F(BookmarkTest, MissingFilesAreCreatedEmpty)
{
    BookmarkList threads(m_dir.path());
    BookmarkItaList boards(m_dir.path());
    threads.initialize();
    boards.initialize();
    EXPECT_EQ(read("bookmark.list"), QString());
    EXPECT_EQ(read("bookmark_ita.list"), QString());
    EXPECT_EQ(threads.getNum(), 0);
    EXPECT_EQ(boards.getItemTexts(), QStringList { QString() });
}

TEST_F(BookmarkTest, LinesWithWrongFieldCountsAreDroppedAndGoAtTheNextRewrite)
{
    // Only the first and last lines have four fields, so getNum is 2. The three-field, five-field
    // and blank lines are dropped. In the board file, only the two-field lines are kept.
    write("bookmark.list", QStringLiteral("料理,料理板,良い,1\r\n"
                                          "料理,料理板,三つ\r\n"
                                          "料理,料理板,題,名,2\r\n"
                                          "\r\n"
                                          "料理,板,最後,3")); // no line end: still a line
    write("bookmark_ita.list", QStringLiteral("料理,料理板\r\n一つ\r\n料理,板,余分\r\n趣味,将棋\r\n"));
    BookmarkList threads(m_dir.path());
    BookmarkItaList boards(m_dir.path());
    threads.initialize();
    boards.initialize();
    EXPECT_EQ(threads.getNum(), 2);
    EXPECT_EQ(boards.getItemTexts(), (QStringList { QString(), QStringLiteral("料理板"), QStringLiteral("将棋") }));

    // Adding appends a line and leaves the dropped ones where they are; the unended last line is
    // ended first, so that it does not run into the new one.
    threads.add(QStringLiteral("趣味"), QStringLiteral("将棋"), QStringLiteral("新"), QStringLiteral("4"));
    threads.add(QStringLiteral("趣味"), QStringLiteral("将棋"), QStringLiteral("新二"), QStringLiteral("5"));
    EXPECT_EQ(read("bookmark.list"), QStringLiteral("料理,料理板,良い,1\r\n料理,料理板,三つ\r\n料理,料理板,題,名,2\r\n"
                                                    "\r\n料理,板,最後,3\r\n趣味,将棋,新,4\r\n趣味,将棋,新二,5\r\n"));
    // A fresh list reads the two old valid lines plus the two appended ones.
    BookmarkList reloaded(m_dir.path());
    reloaded.initialize();
    EXPECT_EQ(reloaded.getNum(), 4);
    // Moving item 1 onto itself keeps the order but rewrites the file from memory, which removes
    // the lines that were dropped on loading.
    threads.move(1, 1);
    EXPECT_EQ(read("bookmark.list"),
              QStringLiteral("料理,料理板,良い,1\r\n料理,板,最後,3\r\n趣味,将棋,新,4\r\n趣味,将棋,新二,5\r\n"));
    // Board 2 is the second valid line. Removing it rewrites the file with the one remaining
    // board.
    boards.remove(2);
    EXPECT_EQ(read("bookmark_ita.list"), QStringLiteral("料理,料理板\r\n"));
}

// A thread is identified by category, board and key together. Any empty field is refused, and so
// is a title containing a line end.
TEST_F(BookmarkTest, AddKeepsOneEntryPerThreadAndRefusesEmptyValues)
{
    BookmarkList list(m_dir.path());
    list.initialize();
    const QString c = QStringLiteral("料理"), b = QStringLiteral("料理板"), t = QStringLiteral("題"), k = QStringLiteral("1");
    list.add(c, b, t, k);
    list.add(c, b, QStringLiteral("別の題"), k); // the title is not compared
    list.add(QString(), b, t, QStringLiteral("2"));
    list.add(c, QString(), t, QStringLiteral("2"));
    list.add(c, b, QString(), QStringLiteral("2"));
    list.add(c, b, t, QString());
    list.add(c, b, QStringLiteral("改行\r\n料理,料理板,偽,9"), QStringLiteral("2")); // a line end cannot be stored
    // A board name that differs only in the form of its letters counts as another board, as the
    // exist table shows. Keys are compared as text, so "01" does not find "1".
    list.add(c, QStringLiteral("料理ｲﾀ"), t, k); // another board, compared exactly
    EXPECT_EQ(list.getNum(), 2);
    EXPECT_EQ(read("bookmark.list"), QStringLiteral("料理,料理板,題,1\r\n料理,料理ｲﾀ,題,1\r\n"));

    const struct {
        const char *category, *board, *key;
        bool exists;
    } rows[] = {
        { "料理", "料理板", "1", true },
        { "料理", "料理ｲﾀ", "1", true },
        { "料理", "料理板", "2", false },
        { "料理", "料理ＩＴＡ", "1", false },
        { "趣味", "料理板", "1", false },
        { "料理", "料理板", "01", false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(list.exist(QString::fromUtf8(row.category), QString::fromUtf8(row.board), QString::fromUtf8(row.key)),
                  row.exists);
    }

    BookmarkItaList boards(m_dir.path());
    boards.initialize();
    boards.add(c, b);
    // The board list refuses the duplicate and both adds with an empty field. exist depends on
    // argument order, so swapped values are not found.
    boards.add(c, b);
    boards.add(c, QString());
    boards.add(QString(), b);
    EXPECT_EQ(boards.getNum(), 1);
    EXPECT_TRUE(boards.exist(c, b));
    EXPECT_FALSE(boards.exist(b, c));
    EXPECT_EQ(read("bookmark_ita.list"), QStringLiteral("料理,料理板\r\n"));
}

TEST_F(BookmarkTest, MoveAndRemoveRewriteTheFileInOrder)
{
    // source is taken out and put in at dest, both 1-based. For example, {4, 2} on ABCD moves D to
    // position 2, giving ADBC. An index of 0 or 5 with four items leaves the order alone.
    const struct {
        int source, dest;
        const char *order;
    } moves[] = {
        { 1, 3, "BCAD" }, { 4, 2, "ADBC" }, { 2, 2, "ABCD" }, { 1, 4, "BCDA" }, { 4, 1, "DABC" },
        { 0, 2, "ABCD" }, { 2, 5, "ABCD" }, { 5, 1, "ABCD" }, // outside the list: nothing moves
    };
    for (const auto &row : moves) {
        SCOPED_TRACE(testing::Message() << row.source << " -> " << row.dest);
        // The file is removed for each row, so every row starts from the same four bookmarks.
        QFile::remove(file("bookmark.list"));
        BookmarkList list(m_dir.path());
        list.initialize();
        addFour(list);
        list.move(row.source, row.dest);
        EXPECT_EQ(names(list).join(QString()), QString::fromLatin1(row.order));
        // Reloading proves the file was rewritten in the new order.
        BookmarkList reloaded(m_dir.path());
        reloaded.initialize();
        EXPECT_EQ(names(reloaded), names(list));
    }

    // This list loads the file left by the last row, which is ABCD. remove(2) takes out B, then 0
    // and 4 (above the new count of 3) change nothing.
    BookmarkList list(m_dir.path());
    list.initialize();
    list.remove(2);
    list.remove(0);
    list.remove(4);
    EXPECT_EQ(names(list), (QStringList { QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D") }));
    EXPECT_EQ(read("bookmark.list"), QStringLiteral("料理,料理板,A,1\r\n料理,料理板,C,3\r\n料理,料理板,D,4\r\n"));
    for (int i = 0; i < 3; ++i)
        list.remove(1);
    EXPECT_EQ(list.getNum(), 0);
    EXPECT_EQ(read("bookmark.list"), QString());
    // On an empty list, index 1 is lowered to 0 and the text is empty.
    int idx = 1;
    EXPECT_TRUE(list.getItemText(idx).isEmpty());
    EXPECT_EQ(idx, 0);
}

// An index above the count is lowered to the count and written back through the reference, so 7
// becomes 5. Indexes 0 and below are left as they are and give empty results. The item text
// combines the board name and the title, as the rows show.
TEST_F(BookmarkTest, IndexAboveTheCountIsLoweredAndWrittenBack)
{
    BookmarkList list(m_dir.path());
    list.initialize();
    addFour(list);
    list.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("E"), QStringLiteral("5"));

    const struct {
        int idx, lowered;
        const char *text;
    } rows[] = {
        { 7, 5, "料理板板のスレッド, E" },
        { 5, 5, "料理板板のスレッド, E" },
        { 2, 2, "料理板板のスレッド, B" },
        { 0, 0, "" },
        { -3, -3, "" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.idx);
        int idx = row.idx;
        EXPECT_EQ(list.getItemText(idx), QString::fromUtf8(row.text));
        EXPECT_EQ(idx, row.lowered);
        // Every getter is called through a member-function pointer and must lower idx the same
        // way. Each result is empty exactly when the lowered index is below 1.
        for (QString (BookmarkList::*get)(int &) const :
             { &BookmarkList::getCategory, &BookmarkList::getBoard, &BookmarkList::getThreadName,
               &BookmarkList::getThreadNo }) {
            idx = row.idx;
            EXPECT_EQ((list.*get)(idx).isEmpty(), row.lowered < 1);
            EXPECT_EQ(idx, row.lowered);
        }
    }
    int idx = 9;
    EXPECT_EQ(list.getThreadNo(idx), QStringLiteral("5"));

    // getItemTexts has one entry per bookmark plus the empty entry at position 0, so five
    // bookmarks give six entries.
    const QStringList items = list.getItemTexts();
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(items[0].isEmpty());
    EXPECT_EQ(items[1], QStringLiteral("料理板板のスレッド, A"));

    BookmarkItaList boards(m_dir.path());
    boards.initialize();
    boards.add(QStringLiteral("料理"), QStringLiteral("料理板"));
    boards.add(QStringLiteral("趣味"), QStringLiteral("将棋"));
    // The board list lowers out-of-range indexes in the same way: with two boards, 3 and 8 both
    // become 2.
    idx = 3;
    EXPECT_EQ(boards.getItemText(idx), QStringLiteral("将棋"));
    EXPECT_EQ(idx, 2);
    idx = 8;
    EXPECT_EQ(boards.getCategory(idx), QStringLiteral("趣味"));
    EXPECT_EQ(idx, 2);
}

TEST_F(BookmarkTest, FailedRewriteLeavesTheOldFileWhole)
{
    // Method: a file-size limit makes the new file's write fail as a full disk would (works as root).
    BookmarkList list(m_dir.path());
    list.initialize();
    addFour(list);
    const QString before = read("bookmark.list");
    {
        // While the limit is in scope, remove, move and add all report false. Afterwards the file
        // still has its old content, and the folder lists no other file, not even a hidden one.
        FileSizeLimit limit(8);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(list.remove(1));
        EXPECT_FALSE(list.move(1, 3));
        EXPECT_FALSE(list.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("E"), QStringLiteral("5")));
    }
    EXPECT_EQ(read("bookmark.list"), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("bookmark.list") });
    // Memory went on; the next successful rewrite brings the file up to it.
    EXPECT_TRUE(list.move(1, 1));
    EXPECT_EQ(read("bookmark.list"), QStringLiteral("料理,料理板,C,3\r\n料理,料理板,D,4\r\n料理,料理板,B,2\r\n"));
    EXPECT_FALSE(list.exist(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("5"))); // the failed add
}

// Bookmark files that are links leading out of the folder: nothing appears or changes outside, the
// links are replaced. A working folder that takes no files: every add says it did not write.
TEST_F(BookmarkTest, LinksLeadingOutAndUnwritableFoldersAreReported)
{
    // The bookmark files are links to files that do not exist yet in another folder. Neither
    // initialize nor add may create anything there, and afterwards the bookmark paths are plain
    // files instead of links.
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.filePath("bm"), file("bookmark.list")));
    ASSERT_TRUE(QFile::link(outside.filePath("ita"), file("bookmark_ita.list")));
    BookmarkList threads(m_dir.path());
    BookmarkItaList boards(m_dir.path());
    threads.initialize();
    boards.initialize();
    EXPECT_TRUE(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(threads.add(QStringLiteral("料理"), QStringLiteral("料理板"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_TRUE(boards.add(QStringLiteral("料理"), QStringLiteral("料理板")));
    EXPECT_TRUE(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    for (const char *name : { "bookmark.list", "bookmark_ita.list" })
        EXPECT_FALSE(QFileInfo(file(name)).isSymLink()) << name;
    EXPECT_EQ(read("bookmark_ita.list"), QStringLiteral("料理,料理板\r\n"));

    // A working folder below a plain file (not writable even for root).
    const QString blocked = file("plain") + QStringLiteral("/work");
    write("plain", QString());
    BookmarkItaList nowhere(blocked);
    nowhere.initialize();
    EXPECT_FALSE(nowhere.add(QStringLiteral("料理"), QStringLiteral("料理板")));
    EXPECT_FALSE(nowhere.add(QStringLiteral("料理"), QStringLiteral("料理板"))); // tried again, not "known"
    EXPECT_EQ(nowhere.getNum(), 0);
}

} // namespace
