// まちＢＢＳ threads: today's numbered lines (whole, then from the next number) and read.pl pages.
#include "ThreadTestSupport.h"


namespace
{

// Both open() and logPath() get this folder, so the log is written and read back in the same
// place.
const QString Folder = QStringLiteral("まちＢＢＳ\\東京");
const QString Origin = QStringLiteral("https://tokyo.machi.to");
const QString Key = QStringLiteral("1234567890");
const QString Gone = QStringLiteral("あぼーん");

// Builds one offlaw line of seven fields: number, name, empty mail, date with ID, body, title,
// host. For n = 4 the host is host4.example.jp, which lets a test tell which message it is
// reading.
QString line(int n, const QString &title = QString())
{
    return QStringLiteral("%1<>名無し%1<><>2026/03/10(火) 12:34:56 ID:ab12CD%1<> 本文%1 <>%2<>host%1.example.jp\n")
        .arg(n)
        .arg(title);
}

// Joins the lines in the given order. Only message 1 carries the thread title, and numbers left
// out stand for deleted messages.
QString lines(std::initializer_list<int> numbers)
{
    QString text;
    for (int n : numbers)
        text += line(n, n == 1 ? QStringLiteral("まちの例スレ") : QString());
    return text;
}

class MachiThreadTest : public ThreadFixture
{
protected:
    static QString threadUrl() { return Origin + QStringLiteral("/bbs/read.cgi/tokyo/") + Key; }
    // Address the fetch asks for. Follow-up fetches append the next number and a dash, such as
    // "5-".
    static QString fileUrl() { return Origin + QStringLiteral("/bbs/offlaw.cgi/2/tokyo/") + Key + QLatin1Char('/'); }
    // Opens the thread under the まちＢＢＳ folder, the same folder log() looks in.
    bool openMachi(const QString &url = threadUrl()) { return open(url, 10, false, Folder); }
    QString log() const { return logPath(Key, Folder); }
};

TEST_F(MachiThreadTest, WholeThreadThenOnlyTheNewMessages)
{
    // Message 3 is left out, so the reply has only three lines.
    m_http.pages[fileUrl()] = lines({ 1, 2, 4 });
    ASSERT_TRUE(openMachi());
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Replaced);
    // Four, not three: the gap at 3 is filled with a deleted message.
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 4);
    EXPECT_TRUE(m_thread->getAllReadMessage(4).contains(QStringLiteral("host4.example.jp")));
    EXPECT_EQ(readLines(log()).size(), 4);
    // Index 2 is message 3, written to the log as the deleted record.
    EXPECT_TRUE(readLines(log()).at(2).startsWith(QStringLiteral("あぼーん,あぼーん,あぼーん,あぼーん,")));

    // Opened again: the log first, then only what follows its last message.
    m_http.pages[fileUrl() + QStringLiteral("5-")] = lines({ 6, 7 });
    ASSERT_TRUE(openMachi());
    // The last loaded number is 4, so the request asks from 5.
    EXPECT_EQ(m_http.requested.last(), fileUrl() + QStringLiteral("5-"));
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Appended);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 7);
    const QStringList logged = readLines(log());
    ASSERT_EQ(logged.size(), 7);
    EXPECT_TRUE(logged.at(4).startsWith(QStringLiteral("あぼーん,")));

    // Nothing new: nothing changes and nothing fails.
    m_http.pages[fileUrl() + QStringLiteral("8-")] = QString();
    m_http.results[fileUrl() + QStringLiteral("8-")] = DownloadResult::Status::Success;
    m_thread->download(true);
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Unchanged);
    EXPECT_EQ(readLines(log()), logged);
}

// Replies that are no run of new messages never touch the log; the fetch counts as failed, which
// the reader hears.
TEST_F(MachiThreadTest, BadRepliesLeaveTheLog)
{
    // Five messages are loaded, so every reopen below asks from 6.
    m_http.pages[fileUrl()] = lines({ 1, 2, 3, 4, 5 });
    ASSERT_TRUE(openMachi());
    const QByteArray logged = readBytes(log());
    const QString next = fileUrl() + QStringLiteral("6-");
    const struct {
        const char *what;
        QString reply;
    } rows[] = {
        { "error body", QStringLiteral("<ERROR>なんらかの原因により、まちＢＢＳサーバ内にログを見つけることができませんでした。\n") },
        { "numbers going backwards", lines({ 7, 6 }) },
        { "numbers repeated", lines({ 6, 6 }) },
        { "old numbers", lines({ 4, 5, 6 }) },
        { "the whole thread, shorter", lines({ 1, 2, 3 }) },
        { "fields missing", QStringLiteral("6<>a<>b<>c\n") },
        { "fields extra", QStringLiteral("6<>a<>b<>c<>d<>e<>f<>g\n") },
        { "an HTML page", QStringLiteral("<html><body>メンテナンス中</body></html>\n") },
    };
    // Each row reopens the thread: the log is read back first, then the bad reply is fetched for
    // "6-".
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        m_http.pages[next] = row.reply;
        ASSERT_TRUE(openMachi());
        EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Failed);
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 5);
        // Compared byte for byte with the log as it stood before the loop.
        EXPECT_EQ(readBytes(log()), logged);
    }
    // A server that sends the whole thread again, longer: it replaces the records.
    m_http.pages[next] = lines({ 1, 2, 3, 4, 5, 6 });
    ASSERT_TRUE(openMachi());
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Replaced);
    EXPECT_EQ(readLines(log()).size(), 6);
}

// The older form: a read.pl page converted whole; an error page or one that cannot be cut
// leaves the log.
TEST_F(MachiThreadTest, ReadPlPageReplacesTheLogOnlyWhenItConverts)
{
    const QString url = QStringLiteral("http://old.example/bbs/read.pl?BBS=tokyo&KEY=") + Key;
    const QString piece = QStringLiteral("<dt>%1 名前：<font color=\"#008800\"><b>名無し</b></font> 投稿日：2005/05/11(水) "
                                         "13:34:22 ID:AbCdEfGh [ p%1.example.jp ]<dd> 本文 &gt;&gt;1 <br><br>\n");
    // Only pieces 1 and 3 are given. Message 2 becomes a deleted message, which gives 3 loaded.
    m_http.pages[url] = QStringLiteral("<dl>") + piece.arg(1) + piece.arg(3) + QStringLiteral("</dl>");
    ASSERT_TRUE(openMachi(url));
    EXPECT_TRUE(m_thread->isMachi());
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 3);
    // The &gt; entities come back as >, and the spaces around the body stay.
    EXPECT_EQ(m_thread->getOrgBody(1), QStringLiteral(" 本文 >>1 "));
    int idx = 3;
    EXPECT_TRUE(m_thread->getOrgHeader(idx).contains(QStringLiteral("p3.example.jp")));
    const QByteArray logged = readBytes(log());

    // The second page holds a piece for 2 that cannot be cut, placed between good pieces, and it
    // adds message 4. The count staying at 3 shows that none of this page was taken.
    for (const QString &bad : { QStringLiteral("<html>メンテナンス中</html>"),
             QStringLiteral("<dl>") + piece.arg(1) + QStringLiteral("<dt>2 名前：<b>x</b>") + piece.arg(3) + piece.arg(4) }) {
        m_http.pages[url] = bad;
        ASSERT_TRUE(openMachi(url));
        EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Failed);
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 3);
        EXPECT_EQ(readBytes(log()), logged);
    }
}

} // namespace
