/*
 * Tests the posting dialog's session: the notice that must be heard before a day's first post,
 * refusal of empty boxes with the focus moved to them, the spoken check of what will be sent, and
 * focus captions. The fixture joins a real Poster and HttpClient, aimed at a refused loopback
 * address, with a fixed clock and settings kept in a temporary directory. The speechDone flag
 * tells the session whether speech has finished. SetUp opens the session on a thread URL, and
 * tests call pressPost and then tick, checking its Stop or Continue result at each step.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "base/ConfigStore.h"
#include "base/qt_print.h"
#include "board/HttpClient.h"
#include "post/Poster.h"
#include "post/WriteSession.h"
#include "speech/ReadConv.h"
#include "speech/Speech.h"
#include "support/FakeSpeechControl.h"

namespace {

// Nothing listens on port 1 of the loopback: every post fails at once with no answer.
const QString RefusedThread = QStringLiteral("http://127.0.0.1:1/test/read.cgi/cook/1103000600/");
// One fixed moment feeds both the Poster, as seconds since the epoch, and the session, so time
// checks do not depend on the real clock.
const QDateTime Now(QDate(2026, 12, 16), QTime(12, 0));

class WriteSessionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings qsettings { dir.filePath(QStringLiteral("t.conf")), QSettings::IniFormat };
    ConfigStore config { qsettings };
    FakeSpeechControl control;
    ReadConv readconv;
    Speech speech { control, [] { return 5; }, readconv };
    HttpClient http;
    Poster poster { http, [] { return Now.toSecsSinceEpoch(); } };
    // Read by the session through the lambda below; the tests flip it to stand for speech still
    // playing or already finished.
    bool speechDone = false;
    WriteSession session { speech, config, poster, [] { return Now; }, [this] { return speechDone; }, [] {} };
    // Records, in order, every field the session asks the dialog to focus.
    QList<WriteSession::Field> focused;

    void SetUp() override
    {
        http.initialize(QStringLiteral("test"), QString(), 5000, 5000, 5000);
        session.open(RefusedThread, false, false);
    }

    bool press(const WriteSession::Texts &texts)
    {
        return session.pressPost(texts, [this](WriteSession::Field f) { focused << f; });
    }

    // Stores a last-write time secs before Now, in the session's own date format.
    void lastWriteAgo(qint64 secs)
    {
        config.setValue(WriteSession::LastWriteKey, Now.addSecs(-secs).toString(WriteSession::DateFormat));
    }
};

// Field order is title, name, mail, body; only name and body are filled.
const WriteSession::Texts Filled { {}, QStringLiteral("名"), {}, QStringLiteral("本文") };

// With no recorded last write, the first press speaks Notice, and pressing again before it ends is
// refused without recording a write. After speech ends, the send fails with NoAnswer, yet the
// last-write time is still stored, and tick keeps returning Continue until speech ends again.
TEST_F(WriteSessionTest, FirstPostOfTheDayHearsTheNoticeAndNeedsASecondPressAfterIt)
{
    ASSERT_TRUE(press(Filled));
    EXPECT_EQ(session.tick(Filled), WriteSession::Tick::Stop);
    EXPECT_EQ(control.spoken.last(), WriteSession::Notice);
    EXPECT_FALSE(press(Filled)) << "the notice has not been heard to its end";
    EXPECT_TRUE(config.value(WriteSession::LastWriteKey).isEmpty());

    speechDone = true;
    ASSERT_TRUE(press(Filled));
    EXPECT_EQ(session.tick(Filled), WriteSession::Tick::Continue);
    // A send that brought nothing back is a failure, never "書き込みました。".
    EXPECT_EQ(control.spoken.last(), Poster::NoAnswer);
    EXPECT_EQ(config.value(WriteSession::LastWriteKey), Now.toString(WriteSession::DateFormat));
    speechDone = false;
    EXPECT_EQ(session.tick(Filled), WriteSession::Tick::Continue);
    speechDone = true;
    EXPECT_EQ(session.tick(Filled), WriteSession::Tick::Stop) << "a failed post leaves the dialog open";
    EXPECT_FALSE(session.posted());
}

// An hour ago and a minute under a day ago both skip the notice and go straight to Ready; a minute
// over a day brings the notice back.
TEST_F(WriteSessionTest, NoticeOnlyWhenTheLastPostIsADayOld)
{
    const std::pair<qint64, bool> cases[] = { { 3600, true }, { 86400 - 60, true }, { 86400 + 60, false } };
    for (const auto &[ago, ready] : cases) {
        session.open(RefusedThread, false, false);
        lastWriteAgo(ago);
        ASSERT_TRUE(press(Filled));
        EXPECT_EQ(session.state() == WriteSession::State::Ready, ready) << ago;
    }
}

// An empty body is refused with the focus on Body. Opening a board URL with the last flag set
// demands a title, so Filled is refused there with the focus on Title.
TEST_F(WriteSessionTest, EmptyBoxesAreRefusedWithTheFocusOnThem)
{
    EXPECT_FALSE(press({ {}, {}, {}, {} }));
    EXPECT_EQ(control.spoken.last(), WriteSession::EmptyBody);
    session.open(QStringLiteral("http://127.0.0.1:1/cook/"), false, true);
    EXPECT_FALSE(press(Filled));
    EXPECT_EQ(control.spoken.last(), WriteSession::EmptyTitle);
    EXPECT_EQ(focused, QList<WriteSession::Field>({ WriteSession::Field::Body, WriteSession::Field::Title }));
}

// For a thread the title is left out, and unsendable characters are listed with a warning. For a
// new thread the title is read and the result is also spoken. On the board the last URL opens, ™
// passes, so no warning is added.
TEST_F(WriteSessionTest, VoiceCheckReadsTheTitleOnlyForNewThreadsAndNamesLostCharacters)
{
    const WriteSession::Texts texts { QStringLiteral("題"), {}, QStringLiteral("sage"), QStringLiteral("本文😀") };
    EXPECT_EQ(session.voiceCheck(texts),
        QStringLiteral("名前欄は空欄、メール欄は,sage、本文は、本文😀。送れない文字があります、😀、"
                       "このまま書き込むと、これらの文字は疑問符になります。"));
    session.open(QStringLiteral("http://127.0.0.1:1/cook/"), false, true);
    EXPECT_EQ(session.voiceCheck({ {}, {}, {}, {} }), QStringLiteral("タイトル欄は空欄、名前欄は空欄、メール欄は空欄、本文は空欄です。"));
    EXPECT_EQ(control.spoken.last(), QStringLiteral("タイトル欄は空欄、名前欄は空欄、メール欄は空欄、本文は空欄です。"));
    // したらば takes EUC-JP, which holds "™" (code page 932 does not): nothing lost there.
    const WriteSession::Texts trademark { {}, {}, {}, QStringLiteral("商標™") };
    EXPECT_TRUE(session.voiceCheck(trademark).contains(QStringLiteral("送れない文字があります、™、")));
    session.open(QStringLiteral("http://jbbs.shitaraba.net/bbs/read.cgi/computer/12345/1700000001"), false, false);
    EXPECT_EQ(session.voiceCheck(trademark), QStringLiteral("名前欄は空欄、メール欄は空欄、本文は、商標™"));
}

// The first Name focus carries no caption; the dialog caption goes only before the first Body
// focus. A box with text has its content read after a comma.
TEST_F(WriteSessionTest, CaptionGoesBeforeTheFirstBoxOnly)
{
    EXPECT_EQ(session.focus(WriteSession::Field::Name, QStringLiteral("名")), QStringLiteral("名前のエディット(N)、名"));
    EXPECT_EQ(session.focus(WriteSession::Field::Body, {}), QStringLiteral("書き込みダイアログ、本文のエディット(E)"));
    EXPECT_EQ(session.focus(WriteSession::Field::Body, {}), QStringLiteral("本文のエディット(E)"));
    EXPECT_EQ(session.focus(WriteSession::Field::PostButton, {}), QStringLiteral("書き込みボタン(W)"));
}

} // namespace
