// Browsing by voice against the sample service: categories, boards, threads, bookmarks,
// deletion, search, and the same again offline from the logs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "board/FileSizeLimit.h"
#include "base/LineFile.h"
#include "support/SampleBbsSuite.h"
#include "support/VoiceMenuHarness.h"

namespace {

class BrowseTest : public SampleBbsSuite {
protected:
    VoiceMenuHarness h;
    HttpClient real{h.dir.path()};

    void SetUp() override
    {
        SampleBbsSuite::SetUp();
        if (HasFatalFailure())
            return;
        h.http = &real;
        h.settings->store().setValue(QStringLiteral("Config/BoardListUrl"), s_bbs->boardMenuUrl());
        ASSERT_TRUE(h.start());
        ASSERT_TRUE(m().getOnline());
    }
    VoiceMenu &m() { return *h.menu; }

    // Selects the item whose text is `text` (or contains it).
    void selectItem(const QString &text)
    {
        for (int i = 1; i <= m().getItemNum(); ++i) {
            if (m().getItem(i) == text || m().getItem(i).contains(text)) {
                m().select(i, true);
                return;
            }
        }
        FAIL() << "no item " << text.toStdString() << " in menu " << m().getMenuNo();
    }
    // Selects the item whose text is `text` (or contains it) and enters it.
    void enterItem(const QString &text)
    {
        selectItem(text);
        if (!HasFatalFailure())
            m().enter();
    }
    void openBoard(const QString &category, const QString &board)
    {
        m().jumpCategory();
        enterItem(category);
        enterItem(board);
        ASSERT_EQ(m().getMenu(), MenuId::Threads);
    }
    // Opens thread t of the board shown (writing its log), then goes back to the board menu.
    void openThreadThenBackToBoards(int t)
    {
        m().select(t, true);
        m().enter();
        m().goBack();
        m().goBack();
        m().goBack();
        ASSERT_EQ(m().getMenu(), MenuId::Boards);
    }
    QString logOf(const QString &category, const QString &board, const QString &key) const
    {
        return h.dir.filePath(category + QLatin1Char('/') + board + QLatin1Char('/') + key + QStringLiteral(".log"));
    }
};


TEST_F(BrowseTest, FromCategoriesToAThreadAndBack)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    EXPECT_EQ(h.last(), QStringLiteral("スレッド選択メニューです"));
    EXPECT_EQ(m().getItemNum(), 7);
    m().select(1, true);
    // Spoken from the fourth character after the "/" of "000/016 ".
    EXPECT_EQ(h.last(), QStringLiteral("1, 【総合】料理の質問と雑談スレ(未読16)"));
    EXPECT_EQ(m().getThreadName(), QStringLiteral("【総合】料理の質問と雑談スレ"));

    const int before = h.control.spoken.size();
    m().enter();
    ASSERT_EQ(m().getMenu(), MenuId::Reading);
    EXPECT_EQ(h.control.spoken.mid(before), (QStringList{QStringLiteral("読み込み中です"), QStringLiteral("メッセージ数は16です。")}));
    EXPECT_TRUE(m().isReadable());
    EXPECT_EQ(m().getItemNum(), 16);
    EXPECT_TRUE(QFile::exists(logOf(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("1103000001"))));
    bool machi = true;
    EXPECT_TRUE(m().threadUrl(machi).endsWith(QStringLiteral("/test/read.cgi/cook/1103000001")));
    EXPECT_FALSE(machi);

    m().goBack();
    EXPECT_EQ(h.last(), QStringLiteral("読み上げ停止"));
    m().select(3, true); // a message: header and body
    EXPECT_EQ(m().getIndex(), 3);
    m().goBack();
    EXPECT_EQ(m().getMenu(), MenuId::Threads);
    EXPECT_EQ(m().getIndex(), 1);
    EXPECT_TRUE(m().getItem(1).startsWith(QStringLiteral("003/016 "))) << m().getItem(1).toStdString();
}

// A board whose thread list answers from another host moved there: the board list keeps the new
// address (and writes it to "board.list"), the threads come from there, the logs written
// before stay the board's.
TEST_F(BrowseTest, MovedBoardKeepsItsNewAddressAndItsLogs)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    openThreadThenBackToBoards(1);
    const QString log = logOf(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("1103000001"));
    ASSERT_TRUE(QFile::exists(log));

    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("moved"), QStringLiteral("/cook/subject.txt")));
    const QString moved = QStringLiteral("http://localhost:%1/cook/").arg(s_bbs->port());
    enterItem(QStringLiteral("料理"));
    ASSERT_EQ(m().getMenuNo(), 34);
    bool machi = true;
    EXPECT_EQ(m().getBoardUrl(machi), moved);
    m().select(1, true);
    m().enter();
    ASSERT_EQ(m().getMenuNo(), 35);
    EXPECT_TRUE(m().threadUrl(machi).startsWith(QStringLiteral("http://localhost:%1/").arg(s_bbs->port())));
    EXPECT_EQ(m().getItemNum(), 16);
    EXPECT_TRUE(QFile::exists(log));

    QStringList saved;
    ASSERT_TRUE(LineFile::readLines(h.dir.filePath(QStringLiteral("board.list")), saved));
    EXPECT_TRUE(saved.filter(QStringLiteral(",料理")).value(0).contains(moved)) << saved.join(u'|').toStdString();
}

// The new address of a moved board that cannot be stored: the board opens at its new address
// all the same, and the user is told the saving failed.
TEST_F(BrowseTest, MovedBoardAddressThatCannotBeStoredIsSaid)
{
    const QString list = h.dir.filePath(QStringLiteral("board.list"));
    ASSERT_TRUE(QFile::remove(list) && QDir().mkdir(list)); // no file can take its place
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("moved"), QStringLiteral("/cook/subject.txt")));
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    ASSERT_EQ(m().getMenuNo(), 34);
    bool machi = true;
    EXPECT_EQ(m().getBoardUrl(machi), QStringLiteral("http://localhost:%1/cook/").arg(s_bbs->port()));
    EXPECT_TRUE(m().getText().startsWith(QStringLiteral("保存に失敗しました。"))) << m().getText().toStdString();
}

// A thread whose download fails: with a log the user reads it, told of the failure first; with
// none the thread list stays and nothing is created.
TEST_F(BrowseTest, FailedThreadDownloadIsSaidAndTheLogIsRead)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    m().select(1, true);
    m().enter();
    ASSERT_EQ(h.last(), QStringLiteral("メッセージ数は16です。"));
    m().goBack();
    m().goBack();
    ASSERT_EQ(m().getMenu(), MenuId::Threads);
    const QString log = logOf(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("1103000001"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("reset"), QStringLiteral("/cook/dat/")));
    m().select(1, true);
    m().enter();
    EXPECT_EQ(h.last(), QStringLiteral("スレッドデータのダウンロードに失敗しました。メッセージ数は16です。"));
    EXPECT_EQ(m().getMenu(), MenuId::Reading);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    m().reload(false);
    EXPECT_EQ(h.last(), QStringLiteral("スレッドデータのダウンロードに失敗しました。メッセージ数は16です。"));
    m().goBack();
    m().goBack();
    ASSERT_EQ(m().getMenu(), MenuId::Threads);
    m().select(2, true); // never opened
    m().enter();
    EXPECT_EQ(h.last(), QStringLiteral("スレッドデータのダウンロードに失敗しました。"));
    EXPECT_EQ(m().getMenu(), MenuId::Threads);
    EXPECT_FALSE(QFile::exists(logOf(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("1103000600"))));
}

// A double Enter with nothing under the cursor must not bookmark what was selected elsewhere.
TEST_F(BrowseTest, BookmarkWithNoItemSelectedStoresNothing)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    m().select(2, true);
    m().goMain();
    openBoard(QStringLiteral("生活"), QStringLiteral("ペット"));
    ASSERT_EQ(m().getIndex(), 0);
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("メニュー項目を選択してください"));

    m().goMain();
    m().jumpCategory();
    enterItem(QStringLiteral("趣味"));
    ASSERT_EQ(m().getMenu(), MenuId::Boards);
    ASSERT_EQ(m().getIndex(), 0);
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("メニュー項目を選択してください"));

    m().jumpBookmark();
    EXPECT_EQ(m().getItemNum(), 0);
    m().jumpItaBookmark();
    EXPECT_EQ(m().getItemNum(), 0);
}

TEST_F(BrowseTest, ThousandMessageThreadAndMachiBoard)
{
    openBoard(QStringLiteral("趣味"), QStringLiteral("鉄道"));
    m().select(1, true);
    // A four-digit total: spoken from its last digit.
    EXPECT_EQ(h.last(), QStringLiteral("1,0 鉄道の思い出を語るスレ(未読1000)"));
    m().enter();
    EXPECT_EQ(h.last(), QStringLiteral("メッセージ数は1000です。"));

    openBoard(QStringLiteral("まちＢＢＳ"), QStringLiteral("関東"));
    EXPECT_EQ(m().getItemNum(), 5);
    bool machi = false;
    EXPECT_TRUE(m().getBoardUrl(machi).endsWith(QStringLiteral("/kanto/")));
    EXPECT_TRUE(machi);
}

TEST_F(BrowseTest, BookmarksAreAddedOpenedMovedAndDeleted)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    for (int t = 1; t <= 3; ++t) {
        m().select(t, true);
        m().special();
        EXPECT_EQ(h.last(), QStringLiteral("ブックマークに登録しました。"));
    }
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("そのスレッドは既にブックマーク登録しています。"));
    m().goBack();
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("板ブックマークに登録しました。"));
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("その板は既に板ブックマークに登録しています。"));
    m().goMain();
    m().special(); // outside its menus: nothing
    EXPECT_EQ(m().getText(), QString());

    m().jumpBookmark();
    ASSERT_EQ(m().getItemNum(), 3);
    EXPECT_EQ(m().getItem(1), QStringLiteral("料理板のスレッド, 【総合】料理の質問と雑談スレ"));
    m().select(3, true);
    EXPECT_TRUE(m().moveBookmark(1));
    EXPECT_EQ(h.last(), QStringLiteral("一番下に移動"));
    EXPECT_TRUE(m().moveBookmark(-10));
    EXPECT_EQ(h.last(), QStringLiteral("一番上に移動"));
    EXPECT_EQ(m().getIndex(), 1);
    const QString moved = m().getItem(1);
    EXPECT_TRUE(m().moveBookmark(1));
    EXPECT_EQ(h.last(), QStringLiteral("2番目に移動"));
    EXPECT_EQ(m().getItem(2), moved);

    m().select(1, true);
    m().enter();
    ASSERT_EQ(m().getMenu(), MenuId::Reading);
    EXPECT_EQ(h.last(), QStringLiteral("メッセージ数は16です。"));

    m().jumpBookmark();
    m().select(3, true);
    m().deleteItem();
    EXPECT_EQ(h.last(), QStringLiteral("指定のブックマークを削除しました。"));
    EXPECT_EQ(m().getMenu(), MenuId::ThreadBookmarks);
    EXPECT_EQ(m().getItemNum(), 2);
    EXPECT_EQ(m().getIndex(), 2);

    m().jumpItaBookmark();
    m().select(1, true);
    m().enter();
    EXPECT_EQ(m().getMenu(), MenuId::Threads);
    EXPECT_FALSE(m().moveBookmark(1)); // not in a bookmark menu
}

TEST_F(BrowseTest, BookmarkedThreadThatLeftTheBoardCannotBeOpened)
{
    h.menu->bmlist().add(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("もうないスレ"), QStringLiteral("1103099999"));
    m().jumpBookmark();
    m().select(1, true);
    m().enter();
    EXPECT_EQ(h.last(), QStringLiteral("指定のスレッドのダウンロードに失敗しました。"));
    EXPECT_EQ(m().getMenu(), MenuId::ThreadBookmarks);
    EXPECT_GT(m().getCategoryIdx(), 0);
    EXPECT_GT(m().getBoardIdx(), 0);
}

TEST_F(BrowseTest, DeletingLogsAndPruningThreadsThatLeft)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    m().select(2, true);
    m().deleteItem(); // never opened: no log, nothing said
    const QString logDir = h.dir.filePath(QStringLiteral("生活/料理"));
    m().enter();
    m().goBack();
    m().goBack();
    const QString log = logOf(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("1103000600"));
    ASSERT_TRUE(QFile::exists(log));
    m().select(2, true);
    m().deleteItem();
    EXPECT_EQ(h.last(), QStringLiteral("スレッドデータを削除しました。"));
    EXPECT_FALSE(QFile::exists(log));

    // A thread that leaves the board loses its log when the list is built again.
    m().select(3, true);
    m().enter();
    m().goBack();
    m().goBack();
    const QString third = logOf(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("1103001200"));
    ASSERT_TRUE(QFile::exists(third));
    ASSERT_TRUE(s_bbs->dropThread(QStringLiteral("cook"), QStringLiteral("1103001200")));
    m().goBack();
    enterItem(QStringLiteral("料理"));
    EXPECT_FALSE(QFile::exists(third));

    // The whole board's logs.
    openThreadThenBackToBoards(1);
    m().deleteItem();
    EXPECT_EQ(h.last(), QStringLiteral("指定の板の全スレッドデータを削除しました。"));
    EXPECT_TRUE(QDir(logDir).entryList({QStringLiteral("*.log")}).isEmpty());
    EXPECT_TRUE(QFile::exists(logDir + QStringLiteral("/thread.list")));
}

// A full disk (a file-size limit here, which holds for root too): every save that fails is said
// instead of announced, and a thread list that could not be stored prunes no log by the old one.
TEST_F(BrowseTest, FullDiskSaysSavesFailedAndKeepsTheLogs)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    openThreadThenBackToBoards(1);
    const QString log = logOf(QStringLiteral("生活"), QStringLiteral("料理"), QStringLiteral("1103000001"));
    ASSERT_TRUE(QFile::exists(log));
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("板ブックマークに登録しました。"));
    // An older stored list without that thread.
    ASSERT_TRUE(LineFile::writeLines(h.dir.filePath(QStringLiteral("生活/料理/thread.list")),
                                     {QStringLiteral("1103000600,古い,1")}));

    FileSizeLimit limit(8);
    ASSERT_TRUE(limit.active());
    enterItem(QStringLiteral("料理"));
    ASSERT_EQ(m().getMenu(), MenuId::Threads);
    EXPECT_EQ(h.last(), QStringLiteral("保存に失敗しました。スレッド選択メニューです"));
    EXPECT_TRUE(QFile::exists(log));

    m().select(1, true);
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("保存に失敗しました。"));
    m().goBack();
    selectItem(QStringLiteral("ペット"));
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("保存に失敗しました。"));
    m().special(); // tried again: the failed one was not kept
    EXPECT_EQ(h.last(), QStringLiteral("保存に失敗しました。"));

    enterItem(QStringLiteral("料理"));
    m().select(1, true);
    int before = h.control.spoken.size();
    m().enter();
    ASSERT_EQ(m().getMenu(), MenuId::Reading);
    // The thread file has not changed since it was fetched: nothing is written, nothing fails.
    EXPECT_EQ(h.control.spoken.mid(before),
              (QStringList{QStringLiteral("読み込み中です"), QStringLiteral("メッセージ数は16です。")}));
    // Fetched whole (nothing known of the file any more), the log is written again and cannot be.
    while (m().getMenu() == MenuId::Reading)
        m().goBack();
    ASSERT_EQ(m().getMenu(), MenuId::Threads);
    ASSERT_TRUE(QFile::remove(log.chopped(4) + QStringLiteral(".state")));
    m().select(1, true);
    before = h.control.spoken.size();
    m().enter();
    ASSERT_EQ(m().getMenu(), MenuId::Reading);
    EXPECT_EQ(h.control.spoken.mid(before),
              (QStringList{QStringLiteral("読み込み中です"), QStringLiteral("保存に失敗しました。メッセージ数は16です。")}));
    EXPECT_TRUE(QFile::exists(log));

    // The stored board bookmark cannot be rewritten either.
    m().jumpItaBookmark();
    ASSERT_EQ(m().getItemNum(), 1);
    m().select(1, true);
    EXPECT_TRUE(m().moveBookmark(1));
    EXPECT_EQ(h.last(), QStringLiteral("一番下に移動、保存に失敗しました。"));
    m().deleteItem(); // the empty list that is left fits below the limit
    EXPECT_EQ(h.last(), QStringLiteral("指定の板ブックマークを削除しました。"));
}

// A board folder that is a link out of the working folder: the board can be browsed, and
// deleting a thread's data never removes the file of that name where the link leads.
TEST_F(BrowseTest, BoardFolderLinkedOutsideKeepsItsFiles)
{
    QTemporaryDir outside;
    const QString planted = outside.filePath(QStringLiteral("1103000600.log"));
    ASSERT_TRUE(LineFile::writeLines(planted, {QStringLiteral("someone's,,,file")}));
    ASSERT_TRUE(QDir().mkpath(h.dir.filePath(QStringLiteral("生活"))));
    ASSERT_TRUE(QFile::link(outside.path(), h.dir.filePath(QStringLiteral("生活/料理"))));

    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    EXPECT_EQ(h.last(), QStringLiteral("保存に失敗しました。スレッド選択メニューです"));
    m().select(2, true);
    const QString before = h.last();
    m().deleteItem();
    EXPECT_EQ(h.last(), before); // nothing deleted, nothing said
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{QStringLiteral("1103000600.log")});
}

TEST_F(BrowseTest, SearchingAThreadListAndAThread)
{
    openBoard(QStringLiteral("趣味"), QStringLiteral("読書"));
    h.view.findAnswer = QStringLiteral("__escape_cancel__");
    m().find();
    EXPECT_EQ(h.last(), QStringLiteral("キャンセル"));
    EXPECT_EQ(m().getMenu(), MenuId::Threads);

    h.view.findAnswer = QStringLiteral("存在しない言葉");
    m().find();
    EXPECT_EQ(h.last(), QStringLiteral("見つかりません"));
    EXPECT_EQ(m().getMenu(), MenuId::Threads);

    // Every thread item holds "/"; the search for it is literal.
    h.view.findAnswer = QStringLiteral("/");
    m().find();
    EXPECT_EQ(h.last(), QStringLiteral("15件です"));
    ASSERT_EQ(m().getMenu(), MenuId::SearchResults);
    m().select(2, true);
    EXPECT_TRUE(h.last().startsWith(QStringLiteral("2,")));
    m().enter(); // opens the thread of the hit
    EXPECT_EQ(m().getMenu(), MenuId::Reading);

    // In the thread: an empty text repeats the previous search; a dot matches only a dot.
    h.view.findAnswer = QStringLiteral("a.b.c");
    m().find();
    EXPECT_EQ(h.last(), QStringLiteral("見つかりません"));
    h.view.findAnswer = QString();
    m().find();
    EXPECT_EQ(h.last(), QStringLiteral("見つかりません"));
}

TEST_F(BrowseTest, RomajiSearchThroughMigemo)
{
    h.view.migemo = true;
    h.view.migemoAnswers[QStringLiteral("ryouri")] = QStringLiteral("(ryouri|料理|りょうり)|:-)\n");
    m().jumpCategory();
    h.view.findAnswer = QStringLiteral("ryouri");
    m().find();
    // One hit in the category menu: the board is selected in its category's board menu.
    EXPECT_EQ(m().getMenu(), MenuId::Boards);
    EXPECT_EQ(h.last(), QString::number(m().getIndex()) + QStringLiteral(",料理"));
    m().goBack();
    EXPECT_EQ(m().getMenu(), MenuId::Categories);
}

TEST_F(BrowseTest, WorksOfflineFromTheLogs)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    m().select(1, true);
    m().enter();
    ASSERT_EQ(m().getMenu(), MenuId::Reading);

    VoiceMenuHarness off;
    off.inet.connected = false;
    // Same working folder, started without a network.
    VoiceMenuContext ctx{*off.settings, *off.config, *off.speech, off.help, off.view, off.messages, off.screenReaders,
                         off.urlOpener, off.sound, off.web, off.inet, h.dir.path(), h.path(QStringLiteral("help.txt")),
                         QString(), QString(), QString()};
    VoiceMenu menu(ctx);
    ASSERT_TRUE(menu.initialize());
    EXPECT_FALSE(menu.getOnline());
    menu.jumpCategory();
    for (int i = 1; i <= menu.getItemNum(); ++i)
        if (menu.getItem(i) == QStringLiteral("生活"))
            menu.select(i, true);
    menu.enter();
    for (int i = 1; i <= menu.getItemNum(); ++i)
        if (menu.getItem(i) == QStringLiteral("料理"))
            menu.select(i, true);
    menu.enter();
    ASSERT_EQ(menu.getMenu(), MenuId::Threads);
    EXPECT_EQ(menu.getItemNum(), 1); // offline: only threads with a log
    menu.select(1, true);
    menu.enter();
    ASSERT_EQ(menu.getMenu(), MenuId::Reading);
    EXPECT_EQ(off.last(), QStringLiteral("メッセージ数は16です。"));
    menu.goBack();
    menu.goBack();
    menu.goBack();
    for (int i = 1; i <= menu.getItemNum(); ++i)
        if (menu.getItem(i) == QStringLiteral("ペット"))
            menu.select(i, true);
    menu.enter();
    EXPECT_EQ(off.last(), QStringLiteral("この板にはダウンロード済のスレッドはありません。"));
}

} // namespace

namespace {

// Reading aloud: the reading tick speaks the new messages part by part.
class ReadingTest : public BrowseTest {
protected:
    // One main-timer tick after the speech has finished; returns what it said (empty: nothing).
    QString tick()
    {
        h.finishSpeech();
        const int before = h.control.spoken.size();
        m().readMessage(false);
        return h.control.spoken.size() > before ? h.control.spoken.last() : QString();
    }
    // Ticks until reading ends; the texts said, in order.
    QStringList readToTheEnd()
    {
        QStringList said;
        for (int i = 0; i < 5000 && m().isReadable(); ++i) {
            const QString text = tick();
            if (!text.isEmpty())
                said << text;
        }
        return said;
    }
    void openCookThread(int t)
    {
        openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
        m().select(t, true);
        m().enter();
        ASSERT_EQ(m().getMenu(), MenuId::Reading);
    }
};

TEST_F(ReadingTest, NewMessagesAreReadPartByPartThenTheEnd)
{
    openCookThread(1);
    const QStringList said = readToTheEnd();
    ASSERT_GE(said.size(), 17);
    EXPECT_EQ(said.last(), QStringLiteral("読み上げ完了"));
    EXPECT_FALSE(m().isReadable());
    EXPECT_EQ(m().tdata().getMessageCurrentNum(), 16);
    for (const QString &part : said) {
        EXPECT_FALSE(part.contains(QLatin1Char('\n')) || part.contains(QStringLiteral("&rr;"))) << part.toStdString();
    }
    // A link part is spoken higher (pitch level 5 + 2 of 0..100).
    EXPECT_TRUE(h.control.spokenPitch.contains(70));

    // Opened again: nothing new.
    m().goBack();
    m().select(1, true);
    m().enter();
    EXPECT_EQ(tick(), QStringLiteral("新着メッセージはありません"));
    EXPECT_FALSE(m().isReadable());

    // Enter with reading off reads the current message again from its first part.
    m().enter();
    EXPECT_EQ(h.last(), QStringLiteral("読み上げ開始"));
    EXPECT_TRUE(m().isReadable());
    EXPECT_FALSE(tick().isEmpty());
    EXPECT_EQ(m().tdata().getMessageCurrentNum(), 16);
}

// The disk fills while reading: the first read position that cannot be stored is said before the
// message, and not again at every message.
TEST_F(ReadingTest, ReadPositionThatCannotBeStoredIsSaidOnce)
{
    openCookThread(1);
    FileSizeLimit limit(8);
    ASSERT_TRUE(limit.active());
    const QString first = tick();
    EXPECT_TRUE(first.startsWith(QStringLiteral("保存に失敗しました。"))) << first.toStdString();
    const QStringList rest = readToTheEnd();
    ASSERT_FALSE(rest.isEmpty());
    for (const QString &part : rest)
        EXPECT_FALSE(part.contains(QStringLiteral("保存に失敗しました"))) << part.toStdString();
}

TEST_F(ReadingTest, JumpsByParagraphAndLinkAndOpeningALink)
{
    openCookThread(1);
    tick(); // the first part of message 1
    m().jumpNextParagraph(false);
    const QString next = tick();
    EXPECT_TRUE(next.contains(QStringLiteral("文スキップ、"))) << next.toStdString();

    m().jumpNextLink(false);
    const QString link = tick();
    EXPECT_TRUE(m().mdata().getPart(m().mdata().getIndex()).kind == PartKind::Link) << link.toStdString();
    m().enter(); // while reading: opens the link just read
    ASSERT_EQ(h.urlOpener.opened.size(), 1);
    EXPECT_TRUE(h.urlOpener.opened[0].startsWith(QStringLiteral("http"))) << h.urlOpener.opened[0].toStdString();
    EXPECT_EQ(h.sound.played.size(), 1);
    EXPECT_FALSE(m().isReadable());
}

TEST_F(ReadingTest, AllBookmarkedThreadsOneAfterAnother)
{
    EXPECT_EQ(m().runAllRead(0), 0); // no bookmarks: nothing
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    for (int t : {1, 2}) {
        m().select(t, true);
        m().special();
    }
    int pos = m().runAllRead(0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(m().getMenu(), MenuId::ThreadBookmarks);
    EXPECT_EQ(h.last(), QStringLiteral("料理板のスレッド, 【総合】料理の質問と雑談スレ"));
    m().enter();
    ASSERT_EQ(m().getMenu(), MenuId::Reading);
    readToTheEnd();
    pos = m().runAllRead(pos);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(m().runAllRead(-1), 0);
    EXPECT_EQ(h.last(), QStringLiteral("全ブックマークスレッドを読み上げ完了"));
    EXPECT_FALSE(m().isAllRead());
}

} // namespace

namespace {

TEST_F(ReadingTest, ReloadingTheThreadAndTheThreadList)
{
    openCookThread(1);
    readToTheEnd();
    m().reload(false);
    EXPECT_EQ(h.control.spoken.value(h.control.spoken.size() - 1), QStringLiteral("リロードします"));
    EXPECT_EQ(m().getMenu(), MenuId::Reading);
    EXPECT_EQ(m().getIndex(), 16);
    EXPECT_TRUE(m().isReadable());
    EXPECT_EQ(tick(), QStringLiteral("新着メッセージはありません"));

    m().goBack();
    const int before = h.control.spoken.size();
    m().reload(true); // silent: nothing said
    EXPECT_EQ(h.control.spoken.size(), before);
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("notfound"), QStringLiteral("/cook/subject.txt")));
    m().reload(false);
    EXPECT_EQ(h.control.spoken.mid(before),
              (QStringList{QStringLiteral("リロードします"), QStringLiteral("スレッドリストのダウンロードに失敗しました。")}));
    EXPECT_EQ(m().getMenu(), MenuId::Threads);
    EXPECT_EQ(m().getIndex(), 0);
    // An empty answer is a board whose threads are all gone.
    ASSERT_TRUE(s_bbs->setMode(QStringLiteral("empty"), QStringLiteral("/cook/subject.txt")));
    m().reload(false);
    EXPECT_EQ(h.last(), QStringLiteral("この板にはスレッドがありません。"));
}

// A new board as a real server served it: one thread, character references in the title, the
// names and the bodies, typed markup served escaped, an English weekday; and a board without threads.
TEST_F(ReadingTest, NewBoardsAsARealServerServesThem)
{
    m().jumpCategory();
    enterItem(QStringLiteral("新設"));
    enterItem(QStringLiteral("空っぽの板"));
    EXPECT_EQ(m().getMenu(), MenuId::Boards);
    EXPECT_EQ(h.last(), QStringLiteral("この板にはスレッドがありません。"));
    // The same from a board bookmark.
    m().special();
    EXPECT_EQ(h.last(), QStringLiteral("板ブックマークに登録しました。"));
    m().jumpItaBookmark();
    m().select(1, true);
    m().enter();
    EXPECT_EQ(m().getMenu(), MenuId::BoardBookmarks);
    EXPECT_EQ(h.last(), QStringLiteral("この板にはスレッドがありません。"));
    m().jumpCategory();
    enterItem(QStringLiteral("新設"));

    enterItem(QStringLiteral("新しい板"));
    ASSERT_EQ(m().getMenu(), MenuId::Threads);
    ASSERT_EQ(m().getItemNum(), 1);
    m().select(1, true);
    EXPECT_EQ(h.last(), QStringLiteral("1, 記号<テスト> & ©☺の板(未読3)"));
    m().enter();
    ASSERT_EQ(m().getMenu(), MenuId::Reading);
    // Typed markup stays text, references are characters, words and numbers stay apart.
    EXPECT_EQ(readToTheEnd(),
        (QStringList { QStringLiteral("1"), QStringLiteral("新しい板を作りました。"), QStringLiteral("©と☺と😀も書けます。"),
            QStringLiteral("&hearts;と打っても、文字のまま届きます。"), QStringLiteral("2"),
            QStringLiteral("<br>と打つと改行になりますか？"), QStringLiteral("<a href=\""),
            QStringLiteral("http://example.com/"), QStringLiteral("\">リンク</a>と打っても、ただの文字です。"),
            QStringLiteral("3"), QStringLiteral("hello hello集合は2000/10/02 15:20です。"), QStringLiteral("読み上げ完了") }));
    int first = 1;
    EXPECT_EQ(m().tdata().getOrgHeader(first),
        QStringLiteral("1 名前:<匿名>☺♥ ：2005/12/20(Tue) 04:04:12 ID:iGNQZcyn"));
    EXPECT_TRUE(m().tdata().getAllReadMessage(1).startsWith(
        QStringLiteral("1 名前：<匿名>☺♥ メール欄：\"sage\" 2005/12/20(Tue) 04:04:12 ID：iGNQZcyn ")));
}

} // namespace

namespace {

TEST_F(ReadingTest, LineJumpsMoveOnePartBackOrForward)
{
    openCookThread(1);
    tick(); // part 1
    const int first = m().mdata().getIndex();
    m().jumpNextLine(true); // back from the first part: the second part comes next
    tick();
    EXPECT_EQ(m().mdata().getIndex(), 2);
    m().jumpNextLine(false); // forward from part 2: part 3
    tick();
    EXPECT_EQ(m().mdata().getIndex(), 3);
    m().jumpNextLine(true); // back from part 3: part 2
    tick();
    EXPECT_EQ(m().mdata().getIndex(), 2);
    EXPECT_EQ(first, 1);
}

TEST_F(BrowseTest, DeletingABookmarkFoundBySearch)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    for (int t : {1, 2, 3}) {
        m().select(t, true);
        m().special();
    }
    m().jumpBookmark();
    h.view.findAnswer = QStringLiteral("料理板");
    m().find();
    ASSERT_EQ(m().getMenu(), MenuId::SearchResults);
    EXPECT_EQ(h.last(), QStringLiteral("3件です"));
    m().select(2, true);
    m().deleteItem();
    EXPECT_EQ(h.last(), QStringLiteral("指定のブックマークを削除しました。"));
    EXPECT_EQ(m().bmlist().getNum(), 2);
}

} // namespace

namespace {

TEST_F(BrowseTest, FindKeysThatCannotBePatternsAreSearchedAsText)
{
    openBoard(QStringLiteral("趣味"), QStringLiteral("読書"));
    h.view.migemo = true;
    struct Case {
        QString key;
        QString migemoAnswer; // what C/Migemo makes of it
        QString said;
    };
    const Case cases[] = {
        // A pattern C/Migemo breaks: the key is searched as it was typed.
        {QStringLiteral("(x"), QStringLiteral("(x|（"), QStringLiteral("見つかりません")},
        {QStringLiteral("/"), QStringLiteral("(/|／"), QStringLiteral("15件です")},
        {QString(10000, QLatin1Char('a')), QString(), QStringLiteral("見つかりません")},
        // C/Migemo reads a key only up to a NUL: such a key is searched as it was typed.
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("見つかりません")},
    };
    for (const Case &c : cases) {
        m().jumpBookmark();
        openBoard(QStringLiteral("趣味"), QStringLiteral("読書"));
        h.view.migemoAnswers[c.key] = c.migemoAnswer;
        h.view.findAnswer = c.key;
        m().find();
        EXPECT_EQ(h.last(), c.said) << c.key.left(10).toStdString();
    }
}

TEST_F(ReadingTest, ViewerOpensOnThePartBeingSpoken)
{
    openCookThread(1);
    tick();
    tick();
    tick();
    ASSERT_TRUE(m().isReadable());
    h.view.calls.clear();
    m().openEditModeViewer();
    EXPECT_EQ(h.view.calls, (QStringList{QStringLiteral("openDialog"), QStringLiteral("viewer"), QStringLiteral("closeDialog")}));
    EXPECT_EQ(h.view.viewerText, m().mdata().getOrgMessagesText());
    EXPECT_EQ(h.view.viewerPos, m().mdata().getCurrentLinePos());
    EXPECT_GT(h.view.viewerPos, 0);
    EXPECT_FALSE(m().isReadable());
    EXPECT_FALSE(m().isReading());

    // Only while reading a thread.
    m().goBack();
    h.view.calls.clear();
    m().openEditModeViewer();
    EXPECT_TRUE(h.view.calls.isEmpty());
}

TEST_F(BrowseTest, ClipboardCommandsAndAMissingClipboard)
{
    openBoard(QStringLiteral("生活"), QStringLiteral("料理"));
    m().select(2, true);
    const int said = h.control.spoken.size();
    m().clip();
    EXPECT_EQ(h.view.clipboard, m().getItem(2)); // the whole item, counts included
    EXPECT_EQ(h.control.spoken.size(), said);
    m().clipTitleUrl();
    EXPECT_EQ(h.last(), QStringLiteral("スレッド名とURLをクリップボードにコピーしました"));
    const QStringList lines = h.view.clipboard.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], m().getThreadName());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("http://127.0.0.1:"))) << lines[1].toStdString();

    // No clipboard to take the text: nothing copied, nothing said.
    h.view.clipboard.clear();
    h.view.clipboardAvailable = false;
    const int before = h.control.spoken.size();
    m().clip();
    m().clipTitleUrl();
    EXPECT_EQ(h.control.spoken.size(), before);
    EXPECT_TRUE(h.view.clipboard.isEmpty());
}

} // namespace
