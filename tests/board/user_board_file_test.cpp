// Boards the user adds by their address in "userboards.txt", shown as a category of their own.
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "board/BoardList.h"
#include "board/UserBoardFile.h"
#include "base/WorkFolder.h"
#include "support/FakePorts.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray fileBytes(const QTemporaryDir &root)
{
    QFile file(root.filePath(UserBoardFile::FileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QTemporaryDir &root, const QByteArray &bytes)
{
    QFile file(root.filePath(UserBoardFile::FileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(UserBoardFileTest, TakesOnlyAddressesOfBoards)
{
    struct Case {
        const char *address;
        const char *board; // empty: skipped
    };
    const Case cases[] = {
        { "https://jbbs.shitaraba.net/computer/12345/", "https://jbbs.shitaraba.net/computer/12345/" },
        { "http://127.0.0.1:8080/computer/12345", "http://127.0.0.1:8080/computer/12345/" },
        { "HTTPS://Example.jp/board/", "https://Example.jp/board/" },
        { "  https://example.jp/board/  ", "https://example.jp/board/" },
        { "ftp://example.jp/board/", "" },
        { "file:///etc/board/", "" },
        { "javascript:alert(1)", "" },
        { "example.jp/board/", "" },
        { "https://example.jp/../board/", "" },
        { "https://example.jp/a/../../b/", "" },
        { "https://example.jp/a/%2e%2e/b/", "" },
        { "https://exa mple.jp/board/", "" },
        { "https:///board/", "" },
        { "https://example.jp/", "" },
        { "https://example.jp:99999/board/", "" },
        { "https://user@example.jp/board/", "" },
        { "https://example.jp/board/?x=1", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(UserBoardFile::boardAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.board)) << c.address;
}

TEST(UserBoardFileTest, ReadsNamesAndAddressesAndCountsTheLinesSkipped)
{
    const UserBoardFile::Content content = UserBoardFile::parse(QStringLiteral(
        "# 自分で足した板\r\n"
        "PC\thttps://jbbs.shitaraba.net/computer/12345/\r\n"
        "\r\n"
        "アドレスだけ https://example.jp/a/\r\n"
        "..\thttps://example.jp/b/\r\n"
        "悪い板\tftp://example.jp/c/\r\n"
        "地元\thttps://tokyo.machi.to/tokyo/\n"));
    EXPECT_EQ(content.boards,
        (QList<UserBoardFile::Board> {
            { QStringLiteral("PC"), QStringLiteral("https://jbbs.shitaraba.net/computer/12345/") },
            { QStringLiteral("地元"), QStringLiteral("https://tokyo.machi.to/tokyo/") } }));
    EXPECT_EQ(content.skipped, 3);
    EXPECT_EQ(UserBoardFile::skipNotice(3), QStringLiteral("userboards.txtの、板として読めない3行を飛ばしました。"));
    EXPECT_TRUE(UserBoardFile::skipNotice(0).isEmpty());
}

// A board list of one menu board (生活/料理), stored in a working folder of its own.
class UserBoardListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(boards.parseBoardMenu(QStringLiteral("<B>生活</B><br><A HREF=http://bbs.example/cook/>料理</A><br>")));
        ASSERT_TRUE(boards.saveBoardList());
    }

    QTemporaryDir root;
    QSettings qsettings { root.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat };
    ConfigStore config { qsettings };
    BoardList boards { config, root.path() };
};

TEST_F(UserBoardListTest, BoardListShowsThemAsTheLastCategoryButDoesNotStoreThem)
{
    QFile file(root.filePath(UserBoardFile::FileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Cp932::encode(QStringLiteral("PC\thttps://jbbs.shitaraba.net/computer/12345/\r\n壊れた\thttp://a b/c/\r\n")));
    file.close();

    FakeHttp http;
    QString message;
    bool offline = true;
    ASSERT_EQ(boards.initialize(http, message, offline), 0);
    EXPECT_EQ(message, QStringLiteral("userboards.txtの、板として読めない1行を飛ばしました。"));
    ASSERT_EQ(boards.getCategoryNum(), 2);
    EXPECT_EQ(boards.getCategory(2), QStringLiteral("追加した板"));
    ASSERT_EQ(boards.getBoardNum(2), 1);
    EXPECT_EQ(boards.getBoardName(2, 1), QStringLiteral("PC"));
    EXPECT_EQ(boards.getBoardUrl(2, 1), QStringLiteral("https://jbbs.shitaraba.net/computer/12345/"));
    EXPECT_EQ(boards.getBoardName(1, 1), QStringLiteral("料理"));
    EXPECT_FALSE(boards.setBoardUrl(2, 1, QStringLiteral("https://example.jp/moved/")));

    // "board.list" keeps the menu's boards only: loading it again and adding the file shows one
    // category of the user's, not two.
    ASSERT_TRUE(boards.saveBoardList());
    ASSERT_EQ(boards.initialize(http, message, offline), 0);
    EXPECT_EQ(boards.getCategoryNum(), 2);
    EXPECT_EQ(boards.getAllBoardNum(), 2);
}

// Adding appends one line after what the user wrote (a last line without its end is ended
// first), and refuses, writing nothing, what would not read back as that board or is there already.
TEST(UserBoardFileTest, AddAppendsOneLineOrRefusesWritingNothing)
{
    using Result = UserBoardFile::AddResult;
    // The user's own lines, in CP932 and without a final line end.
    const QByteArray users = Cp932::encode(QStringLiteral("# 自分の板\r\n地元\thttps://tokyo.machi.to/tokyo/"));
    struct Case {
        const char *name;
        const char *url;
        Result result;
    };
    const Case cases[] = {
        { "PC", "http://jbbs.shitaraba.net/computer/12345", Result::Added },
        { "PC2", "file:///etc/", Result::BadAddress },
        { "PC2", "http://jbbs.shitaraba.net/../x/", Result::BadAddress },
        { "#PC", "http://example.jp/a/", Result::BadName },   // would be a comment
        { "P\tC", "http://example.jp/a/", Result::BadName }, // a third field
        { "..", "http://example.jp/a/", Result::BadName },
        { "顔😀", "http://example.jp/a/", Result::BadName },  // no CP932 for it
        { "町", "https://tokyo.machi.to/tokyo", Result::KnownAddress },
        { "ＰＣ", "http://example.jp/a/", Result::KnownName }, // the same folder name as "PC"
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root, users);
    const WorkFolder work(root.path());
    for (const Case &c : cases) {
        const QByteArray before = fileBytes(root);
        UserBoardFile::Board board { QString::fromUtf8(c.name), QString::fromUtf8(c.url) };
        EXPECT_EQ(UserBoardFile::add(work, board), c.result) << c.name << " " << c.url;
        if (c.result != Result::Added) {
            EXPECT_EQ(fileBytes(root), before) << c.name << " " << c.url;
        }
    }
    EXPECT_EQ(fileBytes(root), users + Cp932::encode(QStringLiteral("\r\nPC\thttp://jbbs.shitaraba.net/computer/12345/\r\n")));
    EXPECT_EQ(UserBoardFile::read(root.path()).boards.size(), 2);

    // A missing file is made.
    QTemporaryDir empty;
    UserBoardFile::Board board { QStringLiteral("関東"), QStringLiteral("http://kanto.machi.to/kanto/") };
    EXPECT_EQ(UserBoardFile::add(WorkFolder(empty.path()), board), Result::Added);
    EXPECT_EQ(fileBytes(empty), Cp932::encode(QStringLiteral("関東\thttp://kanto.machi.to/kanto/\r\n")));
    EXPECT_EQ(UserBoardFile::suggestedName(QStringLiteral("http://jbbs.shitaraba.net/computer/12345")), QStringLiteral("12345"));

    // A file that cannot be read or written is no place to add to.
    QTemporaryDir blocked;
    ASSERT_TRUE(QDir(blocked.path()).mkdir(UserBoardFile::FileName));
    EXPECT_EQ(UserBoardFile::add(WorkFolder(blocked.path()), board), Result::WriteFailed);
}

// The user's category is read again in place of the old one, and a menu board's new address
// (kept after the user's boards' text) stays.
TEST_F(UserBoardListTest, BoardListReadsTheUserBoardsAgain)
{
    QString notice;
    EXPECT_EQ(boards.reloadUserBoards(notice), 0);
    EXPECT_EQ(boards.getCategoryNum(), 1);

    writeFile(root, Cp932::encode(QStringLiteral("PC\thttps://jbbs.shitaraba.net/computer/12345/\r\n")));
    EXPECT_EQ(boards.reloadUserBoards(notice), 2);
    ASSERT_TRUE(boards.setBoardUrl(1, 1, QStringLiteral("http://moved.example/cook/")));
    UserBoardFile::Board added { QStringLiteral("関東"), QStringLiteral("http://kanto.machi.to/kanto/") };
    ASSERT_EQ(UserBoardFile::add(WorkFolder(root.path()), added), UserBoardFile::AddResult::Added);
    EXPECT_EQ(boards.reloadUserBoards(notice), 2);
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_EQ(boards.getCategoryNum(), 2);
    EXPECT_EQ(boards.getBoardNames(2), (QStringList { QString(), QStringLiteral("PC"), QStringLiteral("関東") }));
    EXPECT_EQ(boards.getBoardUrl(2, 2), QStringLiteral("http://kanto.machi.to/kanto/"));
    EXPECT_EQ(boards.getBoardUrl(1, 1), QStringLiteral("http://moved.example/cook/"));
    EXPECT_EQ(boards.getAllBoardNum(), 3);
}

} // namespace
