// Boards the user adds by their address in "userboards.txt", shown as a category of their own.
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "board/BoardList.h"
#include "board/UserBoardFile.h"
#include "support/FakePorts.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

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

TEST(UserBoardFileTest, BoardListShowsThemAsTheLastCategoryButDoesNotStoreThem)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QSettings qsettings(root.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
    ConfigStore config(qsettings);
    BoardList boards(config, root.path());
    ASSERT_TRUE(boards.parseBoardMenu(QStringLiteral("<B>生活</B><br><A HREF=http://bbs.example/cook/>料理</A><br>")));
    ASSERT_TRUE(boards.saveBoardList());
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

} // namespace
