// したらば: board addresses, its thread list, rawmode threads read whole and from the next
// number, bad answers that leave the log, and archived threads.
#include "base/IcuConverter.h"
#include "board/BoardService.h"
#include "board/PageDecoder.h"
#include "board/ShitarabaService.h"
#include "board/ThreadList.h"
#include "board/ThreadTestSupport.h"

namespace
{

// Encodes text as EUC-JP bytes, so each canned answer carries bytes that the service must decode,
// not ready-made Unicode. The invalid-bytes case below builds on this output.
QByteArray eucJp(const QString &text)
{
    IcuConverter converter("EUC-JP");
    return converter.fromUnicode(text);
}

// Answers by address, as bytes, with the ERROR header したらば tells errors in.
class RawHttp : public HttpClient
{
public:
    // One canned reply. It holds the body bytes, the value of the ERROR header (left out when
    // empty) and the download status. The defaults give a successful reply with an empty body and
    // no error.
    struct Answer {
        Answer(QByteArray body = {}, QByteArray error = {}, DownloadResult::Status status = DownloadResult::Status::Success)
            : body(std::move(body))
            , error(std::move(error))
            , status(status)
        {
        }
        QByteArray body;
        QByteArray error;
        DownloadResult::Status status;
    };
    // Records every address in `requested` and resets m_result on each call, so no status carries
    // over from an earlier answer. An address with no answer counts as Failed. A reply whose
    // status is not ok returns empty bytes and has no HTTP status. The offset and request headers
    // are ignored, so a ranged request such as ".../4-" must be keyed by its full address.
    QByteArray getPart(const QString &url, qint64, const QByteArray &, QString &location_url) override
    {
        // No redirect is ever reported, so the thread keeps the address it asked for.
        location_url = url;
        requested << url;
        m_result = DownloadResult {};
        const auto it = answers.constFind(url);
        m_result.status = it == answers.constEnd() ? DownloadResult::Status::Failed : it->status;
        if (it == answers.constEnd() || !m_result.ok())
            return QByteArray();
        // Only successful replies get status 200 and, when one is set, the ERROR header. This
        // mirrors how the service reports errors beside a normal 200 reply.
        m_result.httpStatus = 200;
        if (!it->error.isEmpty())
            m_result.headers.append({QByteArrayLiteral("ERROR"), it->error});
        return it->body;
    }
    // Reuses getPart so that `requested` and m_result are updated the same way for page requests.
    // It reports "e" as the detected encoding and returns an empty string whenever the fetch was
    // not ok.
    QString get2(const QString &url, const QString &, QString &location_url, QString &nkf) override
    {
        nkf = QStringLiteral("e");
        const QByteArray body = getPart(url, -1, QByteArray(), location_url);
        return m_result.ok() ? PageDecoder::decodePage(body) : QString();
    }
    // Keyed by full address, including any "N-" range suffix. `requested` keeps the order of
    // calls, and the tests read its last entry.
    QMap<QString, Answer> answers;
    QStringList requested;
};

// Board is the board address. Thread is the read.cgi address of one thread. Raw is that thread's
// rawmode address for the whole thread; appending "4-" asks for message 4 onward.
const QString Board = QStringLiteral("https://jbbs.shitaraba.net/computer/12345/");
const QString Thread = QStringLiteral("https://jbbs.shitaraba.net/bbs/read.cgi/computer/12345/1700000000");
const QString Raw = QStringLiteral("https://jbbs.shitaraba.net/bbs/rawmode.cgi/computer/12345/1700000000/");

// Builds one raw line of seven `<>`-separated fields: number, name, mail, date, body with a <br>,
// title and id. The seconds are n modulo 60, padded to two digits: n=3 gives "03", n=65 gives
// "05". Only the first line is given a title.
QString rawLine(int n, const QString &title = QString())
{
    return QStringLiteral("%1<>名無しさん<>sage<>2026/03/10(火) 12:34:%2<>本文%1<br>二行目<>%3<>Id%1\n")
        .arg(n)
        .arg(n % 60, 2, 10, QLatin1Char('0'))
        .arg(title);
}

// Both host names must give the same address shapes. Message 1 maps to the rawmode address with no
// range, because the whole thread is wanted. Message 42 maps to "42-", which asks for 42 onward.
// The thread has exactly one past-log address, under read_archive.cgi.
TEST(ShitarabaServiceTest, AddressesOfABoardAndItsThreads)
{
    for (const QString &host : { QStringLiteral("jbbs.shitaraba.net"), QStringLiteral("jbbs.livedoor.jp") }) {
        const auto board = BoardService::forBoard(QStringLiteral("http://%1/computer/12345/").arg(host), false);
        EXPECT_EQ(board->subjectUrl(), QStringLiteral("http://%1/computer/12345/subject.txt").arg(host));
        EXPECT_EQ(board->threadPrefix(), QStringLiteral("http://%1/bbs/read.cgi/computer/12345/").arg(host));
        const auto thread = BoardService::forThread(board->threadPrefix() + QStringLiteral("1700000000"));
        EXPECT_EQ(thread->numberedThreadUrl(QStringLiteral("1700000000"), 1),
            QStringLiteral("http://%1/bbs/rawmode.cgi/computer/12345/1700000000/").arg(host));
        EXPECT_EQ(thread->numberedThreadUrl(QStringLiteral("1700000000"), 42),
            QStringLiteral("http://%1/bbs/rawmode.cgi/computer/12345/1700000000/42-").arg(host));
        ASSERT_EQ(thread->pastLogs(QStringLiteral("1700000000")).size(), 1);
        EXPECT_EQ(thread->pastLogs(QStringLiteral("1700000000")).first().url,
            QStringLiteral("http://%1/bbs/read_archive.cgi/computer/12345/1700000000/").arg(host));
    }
    // A 2ch-style board serves thread files, not numbered lines.
    EXPECT_TRUE(BoardService::forThread(QStringLiteral("https://a.5ch.io/test/read.cgi/b/1"))
                    ->numberedThreadUrl(QStringLiteral("1"), 1)
                    .isEmpty());
}

// The third line repeats the first key. The parser keeps two entries in first-seen order, with
// ".cgi" stripped from each key.
TEST(ShitarabaServiceTest, ListDropsTheRepeatedFirstThread)
{
    const QList<ThreadEntry> threads = ThreadList::parseSubjectText(QStringLiteral(
        "1700000002.cgi,新しいスレ(5)\n1700000001.cgi,古いスレ(3)\n1700000002.cgi,新しいスレ(5)\n"));
    ASSERT_EQ(threads.size(), 2);
    EXPECT_EQ(threads.at(0).key, QStringLiteral("1700000002"));
    EXPECT_EQ(threads.at(1).key, QStringLiteral("1700000001"));
}

// Opens Thread through m_raw, titled スレ, in the board folder "追加した板\\PC". current_max defaults to
// 10.
class ShitarabaThreadTest : public ThreadFixture
{
protected:
    bool openThread(int current_max = 10)
    {
        return m_thread->initialize(*m_boards, m_raw, QStringLiteral("スレ"), Thread, QStringLiteral("追加した板\\PC"),
            current_max, m_settings, false);
    }
    // The backslash in the folder becomes a subfolder, and the log is named after the thread key.
    QString log() const { return m_work + QStringLiteral("/追加した板/PC/1700000000.log"); }

    RawHttp m_raw;
};

// The first answer holds messages 1 and 3 only. The missing 2 is loaded as a deleted message, so
// three are loaded. A <br> in a body becomes CR LF followed by four spaces of indent.
TEST_F(ShitarabaThreadTest, ReadsGapsAsDeletedAndAsksOnlyForWhatFollows)
{
    m_raw.answers[Raw] = { eucJp(rawLine(1, QStringLiteral("スレ")) + rawLine(3)) };
    ASSERT_TRUE(openThread());
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Replaced);
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 3);
    int second = 2;
    EXPECT_EQ(m_thread->getOrgHeader(second), QStringLiteral("2 名前:あぼーん ：あぼーん"));
    int third = 3;
    EXPECT_EQ(m_thread->getOrgHeader(third), QStringLiteral("3 名前:名無しさん ：2026/03/10(火) 12:34:03 ID:Id3"));
    EXPECT_EQ(m_thread->getOrgBody(1), QStringLiteral("本文1\r\n    二行目"));

    // A reload asks from message 4 and adds what came (a gap again) to the log.
    m_raw.answers[Raw + QStringLiteral("4-")] = { eucJp(rawLine(5)) };
    // With 3 loaded, the reload asks from 4. The answer has only message 5, so 4 becomes a gap, 5
    // messages are loaded, and the log gets one line per message, gaps included.
    m_thread->download(true);
    EXPECT_EQ(m_raw.requested.last(), Raw + QStringLiteral("4-"));
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Appended);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 5);
    EXPECT_EQ(readLines(log()).size(), 5);

    // Opened again, the log is read first and only the messages after it are asked for.
    m_raw.answers[Raw + QStringLiteral("6-")] = { QByteArray() };
    // A fresh ThreadData on the same work folder reads the 5-line log first, so it asks only for
    // "6-". An empty body counts as Unchanged, not Failed, and the gap at 4 comes back from the
    // log.
    m_thread = std::make_unique<ThreadData>(m_work);
    ASSERT_TRUE(openThread());
    EXPECT_EQ(m_raw.requested.last(), Raw + QStringLiteral("6-"));
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Unchanged);
    EXPECT_EQ(m_thread->getMessageLoadedNum(), 5);
    int fourth = 4;
    EXPECT_EQ(m_thread->getOrgHeader(fourth), QStringLiteral("4 名前:あぼーん ：あぼーん"));
}

// Each case answers the "4-" request that follows a 3-message thread. Every case must end as
// Failed, leave 3 messages loaded and leave the log bytes unchanged.
TEST_F(ShitarabaThreadTest, ABadAnswerLeavesTheLogAsItWas)
{
    m_raw.answers[Raw] = { eucJp(rawLine(1) + rawLine(2) + rawLine(3)) };
    ASSERT_TRUE(openThread());
    const QByteArray before = readBytes(log());
    ASSERT_FALSE(before.isEmpty());

    struct Case {
        const char *what;
        RawHttp::Answer answer;
    };
    // The cases are: numbers that go down; an overlap starting at 2, which is already held; five
    // fields and eight fields where seven are expected; an HTML page; an ERROR header with an
    // empty body; undecodable bytes; and a timeout.
    const QList<Case> cases {
        { "numbers go back", { eucJp(rawLine(5) + rawLine(4)) } },
        { "a number repeats held ones", { eucJp(rawLine(2) + rawLine(3) + rawLine(4)) } },
        { "fields missing", { eucJp(QStringLiteral("4<>名無し<>sage<>日付<>本文\n")) } },
        { "fields extra", { eucJp(QStringLiteral("4<>名無し<>sage<>日付<>本文<><>id<>x\n")) } },
        { "an error body", { eucJp(QStringLiteral("<html><body>エラーが発生しました</body></html>\n")) } },
        { "an error header", { QByteArray(), "KEY NOT FOUND" } },
        { "invalid EUC-JP bytes", { eucJp(rawLine(4)).replace(eucJp(QStringLiteral("本")), "\xA4\x20") } },
        { "no answer", { QByteArray(), QByteArray(), DownloadResult::Status::TimedOut } },
    };
    // Nothing is ever added, so every reload asks for "4-" again, and the same key serves each
    // case in turn.
    for (const Case &c : cases) {
        m_raw.answers[Raw + QStringLiteral("4-")] = c.answer;
        m_thread->download(true);
        EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Failed) << c.what;
        EXPECT_EQ(m_thread->getMessageLoadedNum(), 3) << c.what;
        EXPECT_EQ(readBytes(log()), before) << c.what;
    }
}

// Four unreadable log lines load as zero messages, so the whole thread is requested. The answer
// has two messages, fewer than the four log lines. It is therefore rejected, and the log stays
// byte for byte.
TEST_F(ShitarabaThreadTest, AWholeAnswerShorterThanTheLogReplacesNothing)
{
    // Lines of a log this program cannot read: none is loaded, so the whole thread is asked for.
    writeLines(log(), { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w") });
    const QByteArray before = readBytes(log());
    m_raw.answers[Raw] = { eucJp(rawLine(1) + rawLine(2)) };
    ASSERT_TRUE(openThread());
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Failed);
    EXPECT_EQ(readBytes(log()), before);
}

TEST_F(ShitarabaThreadTest, AnArchivedThreadIsReadFromItsArchivePage)
{
    // The ERROR header "STORAGE IN" with an empty rawmode body sends the reader to the thread's
    // read_archive page instead.
    m_raw.answers[Raw] = { QByteArray(), "STORAGE IN" };
    m_raw.answers[QStringLiteral("https://jbbs.shitaraba.net/bbs/read_archive.cgi/computer/12345/1700000000/")] = {
        eucJp(QStringLiteral("<html><head><title>スレ</title></head><body><dl>"
                             "<dt>1 ：<b>名無しさん</b>：2026/03/10(火) 12:34:56</dt><dd>保存された一<br><br></dd>"
                             "<dt>3 ：<b>名無しさん</b>：2026/03/10(火) 12:40:00</dt><dd>保存された三<br><br></dd>"
                             "</dl></body></html>"))
    };
    // Only <dt> numbers 1 and 3 are on the archive page, so 3 messages load with 2 as a gap. The
    // two trailing <br> of each body are trimmed.
    ASSERT_TRUE(openThread());
    EXPECT_EQ(m_thread->lastFetch(), ThreadData::Fetch::Replaced);
    ASSERT_EQ(m_thread->getMessageLoadedNum(), 3);
    EXPECT_EQ(m_thread->getOrgBody(3), QStringLiteral("保存された三"));
    int second = 2;
    EXPECT_EQ(m_thread->getOrgHeader(second), QStringLiteral("2 名前:あぼーん ：あぼーん"));
}

// The sample service asked as the proxy for jbbs.shitaraba.net: errors come in the ERROR header.
class ShitarabaSampleTest : public ThreadSampleSuite
{
protected:
    // Opens the given key on the sample service through m_proxied and returns how that opening's
    // fetch ended.
    ThreadData::Fetch openKey(ThreadData &thread, const QString &key)
    {
        open(thread, m_proxied, QStringLiteral("http://jbbs.shitaraba.net/bbs/read.cgi/computer/12345/") + key,
            QStringLiteral("追加した板\\PC"));
        return thread.lastFetch();
    }
};

// Key 1700000003 is archived on the sample service: it loads 6 messages, and the last request went
// to read_archive.cgi. An unknown key must end Failed with nothing loaded.
TEST_F(ShitarabaSampleTest, AnArchivedThreadIsReadAndAnUnknownOneFails)
{
    ThreadData archived(m_dir.path());
    EXPECT_EQ(openKey(archived, QStringLiteral("1700000003")), ThreadData::Fetch::Replaced);
    EXPECT_EQ(archived.getMessageLoadedNum(), 6);
    EXPECT_TRUE(s_bbs->lastRequest().contains("/bbs/read_archive.cgi/computer/12345/1700000003/"));

    // "ERROR: KEY NOT FOUND" with an empty body: no thread, not a thread without new messages.
    ThreadData unknown(m_dir.path());
    EXPECT_EQ(openKey(unknown, QStringLiteral("1700009999")), ThreadData::Fetch::Failed);
    EXPECT_EQ(unknown.getMessageLoadedNum(), 0);
}

} // namespace
