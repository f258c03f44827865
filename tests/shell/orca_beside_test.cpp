// The real program beside the Orca screen reader from Debian, both speaking through one private
// speech-dispatcher into a null sink, on an X display with the AT-SPI bus. speech-dispatcher's log
// shows what each client had spoken and who cancelled whose text: after the user's command for
// Orca, each of the program's texts is heard once (Orca repeats none), and the program never cuts
// Orca's speech.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/AtSpiDesktop.h"
#include "support/SampleBbs.h"
#include "support/SpeechdLog.h"
#include "support/SpeechdSession.h"
#include "support/StopProcess.h"

#include <X11/keysym.h>

namespace {

constexpr int StartMs = 60000; // the program lists speech-dispatcher's voices, each one logged
constexpr int WaitMs = 30000;

bool isOrca(const SpeechdLog::Utterance &u) { return u.client.contains(QLatin1String(":Orca:")); }

QStringList texts(const SpeechdLog &log, bool orca, int afterEntry = 0)
{
    QStringList result;
    for (const SpeechdLog::Utterance &u : log.spoken) {
        if (isOrca(u) == orca && u.entry > afterEntry)
            result << u.text;
    }
    return result;
}

// Everything of one test: the desktop, the speech servers, Orca, the sample service, and the
// program's folders (kept from one run of the program to the next).
class OrcaBeside : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : {"orca", "speech-dispatcher", "pulseaudio", "Xvfb", "dbus-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        }
        desktop = std::make_unique<AtSpiDesktop>(AtSpiDesktop::Listener::None);
        ASSERT_TRUE(desktop->error().isEmpty()) << desktop->error().toStdString();
        QProcessEnvironment base = desktop->environment();
        base.insert(QStringLiteral("HOME"), home.path());
        base.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        base.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // Texts reach speech-dispatcher as written (no kana reading), so the log shows them as said.
        QDir().mkpath(home.filePath(QStringLiteral("config/talvoro")));
        QFile config(home.filePath(QStringLiteral("config/talvoro/talvoro.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[Config]\nSetting30=2\n");
        config.close();
        speech = std::make_unique<SpeechdSession>(base);
        ASSERT_TRUE(speech->error().isEmpty()) << speech->error().toStdString();
        ASSERT_TRUE(bbs.isRunning());

        // Orca with its preferences under this XDG_DATA_HOME; ready once its greeting was said.
        orca.setProcessEnvironment(speech->environment());
        orca.setStandardOutputFile(QProcess::nullDevice());
        orca.setStandardErrorFile(home.filePath(QStringLiteral("orca.err")));
        orca.start(QStringLiteral("orca"), {QStringLiteral("--replace")});
        ASSERT_TRUE(orca.waitForStarted(WaitMs)) << "orca cannot run: " << orca.errorString().toStdString();
        ASSERT_TRUE(speech->waitForLog([](const QString &log) { return !texts(SpeechdLog::parse(log), true).isEmpty(); },
                                       StartMs))
            << "Orca said nothing: " << errors().toStdString();
    }

    void TearDown() override
    {
        stopProgram();
        stopProcess(orca);
    }

    QString errors() const
    {
        QFile file(home.filePath(QStringLiteral("orca.err")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(2000)) : QString();
    }

    SpeechdLog log() { return SpeechdLog::parse(speech->log()); }

    // Starts the program with its default speech engine; true once its greeting was spoken and
    // its window is active.
    bool startProgram()
    {
        const int before = log().entries;
        QProcessEnvironment env = speech->environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(QStringLiteral(TALVORO_BINARY),
                      {QStringLiteral("--workdir"), work.path(), QStringLiteral("--board-list-url"), bbs.boardMenuUrl()});
        return program.waitForStarted(WaitMs) && waitForOurText(before, QStringLiteral("Talvoroを起動しました"), StartMs)
            && desktop->waitForApplication(QStringLiteral("talvoro"), WaitMs);
    }

    void stopProgram()
    {
        if (program.state() == QProcess::NotRunning)
            return;
        desktop->typeKey(XK_q, {XK_Control_L, XK_Shift_L});
        if (!program.waitForFinished(WaitMs)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // True once the program has spoken a text after `afterEntry` that starts with `start`.
    bool waitForOurText(int afterEntry, const QString &start, int timeoutMs = WaitMs)
    {
        return speech->waitForLog(
            [&](const QString &text) {
                const QStringList ours = texts(SpeechdLog::parse(text), false, afterEntry);
                return std::any_of(ours.begin(), ours.end(), [&](const QString &t) { return t.startsWith(start); });
            },
            timeoutMs);
    }

    // Types a key and waits for the program's next text; returns it (empty when none came).
    QString press(unsigned long keysym)
    {
        const int before = log().entries;
        desktop->typeKey(keysym);
        speech->waitForLog([&](const QString &text) { return !texts(SpeechdLog::parse(text), false, before).isEmpty(); },
                           WaitMs);
        const QStringList ours = texts(log(), false, before);
        return ours.isEmpty() ? QString() : ours.last();
    }

    // Presses Down until the program says an item that ends with `item` (at most `limit` times).
    bool downTo(const QString &item, int limit = 12)
    {
        for (int i = 0; i < limit; ++i) {
            if (press(XK_Down).endsWith(item))
                return true;
        }
        return false;
    }

    QTemporaryDir home;
    QTemporaryDir work;
    SampleBbs bbs;
    std::unique_ptr<AtSpiDesktop> desktop;
    std::unique_ptr<SpeechdSession> speech;
    QProcess orca;
    QProcess program;
};

// The log as speech-dispatcher 0.11 writes it: who spoke what, and whose cancel cut whose text.
TEST(SpeechdLogTest, TellsTextsCancelsAndCuts)
{
    const QString log = QStringLiteral(
        "[Wed Dec 16 03:55:09 2026 : 1] speechd:     16:DATA:|SET self CLIENT_NAME unknown:Orca:default\r\n| (41)\n"
        "[Wed Dec 16 03:55:09 2026 : 2] speechd:     22:DATA:|SET SELF CLIENT_NAME \"talvoro:talvoro:probe\"\r\n| (44)\n"
        "[Wed Dec 16 03:55:09 2026 : 3] speechd:     22:DATA:|QUIT\r\n| (6)\n"
        "[Wed Dec 16 03:55:09 2026 : 4] speechd:     22:DATA:|SET SELF CLIENT_NAME \"root:QTextToSpeech:main\"\r\n| (46)\n"
        "[Wed Dec 16 03:55:09 2026 : 5] speechd:     16:DATA:|SPEAK\r\n| (7)\n"
        "[Wed Dec 16 03:55:09 2026 : 6] speechd:     Command caught: \"speak\"\n"
        "[Wed Dec 16 03:55:09 2026 : 7] speechd:     16:DATA:|<speak> <mark name=\"1:3\"/>1.　<mark name=\"4:14\"/>趣味 &amp; 釣り</speak>\r\n| (70)\n"
        "[Wed Dec 16 03:55:09 2026 : 8] speechd:     16:DATA:|.\r\n| (3)\n"
        "[Wed Dec 16 03:55:09 2026 : 8] speechd:     16:REPLY:|225-6\r\n225 OK MESSAGE QUEUED\r\n\n"
        "[Wed Dec 16 03:55:09 2026 : 9] speechd:     16:DATA:|CANCEL self\r\n| (13)\n"
        // Orca's own cancel answered late, after another client's CANCEL: still no cut.
        "[Wed Dec 16 03:55:09 2026 : 9] speechd:     22:DATA:|CANCEL SELF\r\n| (13)\n"
        "[Wed Dec 16 03:55:09 2026 : 10] speechd:     16:REPLY:|703-6\r\n703-1\r\n703 CANCELED\r\n\n"
        "[Wed Dec 16 03:55:09 2026 : 10] speechd:     16:DATA:|SPEAK\r\n| (7)\n"
        "[Wed Dec 16 03:55:09 2026 : 10] speechd:     16:DATA:|List with 6 items\r\n| (19)\n"
        "[Wed Dec 16 03:55:09 2026 : 10] speechd:     16:DATA:|.\r\n| (3)\n"
        "[Wed Dec 16 03:55:09 2026 : 10] speechd:     16:REPLY:|225-8\r\n225 OK MESSAGE QUEUED\r\n\n"
        "[Wed Dec 16 03:55:09 2026 : 11] speechd:     22:DATA:|speak\r\n| (7)\n"
        "[Wed Dec 16 03:55:09 2026 : 12] speechd:     22:DATA:|1,趣味\r\n| (10)\n"
        "[Wed Dec 16 03:55:09 2026 : 13] speechd:     22:DATA:|.\r\n| (3)\n"
        "[Wed Dec 16 03:55:09 2026 : 14] speechd:     22:DATA:|CANCEL ALL\r\n| (12)\n"
        "[Wed Dec 16 03:55:09 2026 : 15] speechd:     16:REPLY:|703-8\r\n703-1\r\n703 CANCELED\r\n\n"
        "[Wed Dec 16 03:55:09 2026 : 16] speechd:     22:REPLY:|213 OK CANCELED\r\n\n");
    const SpeechdLog parsed = SpeechdLog::parse(log);
    ASSERT_EQ(parsed.spoken.size(), 3);
    EXPECT_EQ(parsed.spoken[0].client, QStringLiteral("unknown:Orca:default"));
    EXPECT_EQ(parsed.spoken[0].text, QStringLiteral("1.　趣味 & 釣り"));
    EXPECT_EQ(parsed.spoken[2].client, QStringLiteral("root:QTextToSpeech:main"));
    EXPECT_EQ(parsed.spoken[2].text, QStringLiteral("1,趣味"));
    ASSERT_EQ(parsed.cancels.size(), 3);
    EXPECT_EQ(parsed.cancels[0].scope, QStringLiteral("self"));
    EXPECT_EQ(parsed.cancels[2].scope, QStringLiteral("all"));
    EXPECT_EQ(parsed.cancels[2].client, QStringLiteral("root:QTextToSpeech:main"));
    // Orca's own cancel is no cut, even answered after another client's; a CANCEL ALL is.
    ASSERT_EQ(parsed.cuts.size(), 1);
    EXPECT_EQ(parsed.cuts[0].victim, QStringLiteral("unknown:Orca:default"));
    EXPECT_EQ(parsed.cuts[0].by, QStringLiteral("root:QTextToSpeech:main"));
}

TEST_F(OrcaBeside, AfterTheCommandEachTextIsHeardOnceAndOrcaIsNeverCut)
{
    // First run: Orca repeats the focused item; the user gives the command from the options menu.
    ASSERT_TRUE(startProgram()) << errors().toStdString();
    const int firstKey = log().entries;
    ASSERT_EQ(press(XK_Down), QStringLiteral("1,カテゴリー選択(C)"));
    EXPECT_TRUE(speech->waitForLog(
        [&](const QString &text) {
            const QStringList copies = texts(SpeechdLog::parse(text), true, firstKey);
            return std::any_of(copies.begin(), copies.end(),
                               [](const QString &t) { return t.contains(QStringLiteral("カテゴリー選択(C)")); });
        },
        WaitMs))
        << "Orca does not follow the program's window: " << texts(log(), true).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(press(XK_o).startsWith(QStringLiteral("オプション設定メニューです")));
    EXPECT_EQ(press(XK_End), QStringLiteral("10,Orca併用設定"));
    EXPECT_EQ(press(XK_Return), QStringLiteral("Orca併用設定メニューです、現在の設定は「Orcaにこのウィンドウを読ませる」です"));
    EXPECT_EQ(press(XK_Up), QStringLiteral("1,Orcaにこのウィンドウを読ませない"));
    EXPECT_EQ(press(XK_Return),
              QStringLiteral("Orcaがこのウィンドウを読み上げないように設定しました、ほかのウィンドウに切り替えて戻ると有効になります。"));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/orca/app-settings/talvoro.conf"))));
    stopProgram();

    // Second run: a walk of keys and a reading of a thread, stopped halfway.
    ASSERT_TRUE(startProgram());
    const int walk = log().entries;
    QStringList expected;
    for (const char16_t *item : {u"1,カテゴリー選択(C)", u"2,ブックマーク選択(B)", u"3,板ブックマーク選択(I)", u"4,オプション設定(O)", u"5,ヘルプ"})
        expected << QString::fromUtf16(item);
    for (const QString &item : expected)
        EXPECT_EQ(press(XK_Down), item);
    EXPECT_EQ(press(XK_c), QStringLiteral("カテゴリー選択メニューです"));
    ASSERT_TRUE(downTo(QStringLiteral(",生活")));
    EXPECT_EQ(press(XK_Return), QStringLiteral("板選択メニューです"));
    ASSERT_TRUE(downTo(QStringLiteral(",料理")));
    press(XK_Return);
    ASSERT_TRUE(waitForOurText(walk, QStringLiteral("スレッド選択メニューです")));
    ASSERT_TRUE(press(XK_Down).startsWith(QStringLiteral("1, 【総合】料理の質問と雑談スレ")));
    const int reading = log().entries;
    desktop->typeKey(XK_Return);
    // The message count, then three parts of the reading.
    ASSERT_TRUE(waitForOurText(reading, QStringLiteral("メッセージ数は")));
    ASSERT_TRUE(speech->waitForLog([&](const QString &text) { return texts(SpeechdLog::parse(text), false, reading).size() >= 6; },
                                   StartMs));
    EXPECT_EQ(press(XK_Escape), QStringLiteral("読み上げ停止"));
    stopProgram();

    const SpeechdLog heard = log();
    const QStringList ours = texts(heard, false, walk);
    EXPECT_EQ(ours.mid(0, expected.size()), expected);
    // No text of ours is said twice in a row (the reading moves on part by part).
    for (int i = 1; i < ours.size(); ++i)
        EXPECT_NE(ours[i], ours[i - 1]) << i;
    // Orca repeats nothing of the program's window.
    EXPECT_EQ(texts(heard, true, walk), QStringList()) << "Orca's copies";

    // The program cancels only its own texts: over both runs no text of Orca's was cut by it.
    for (const SpeechdLog::Cancel &c : heard.cancels) {
        if (!c.client.contains(QLatin1String(":Orca:"))) {
            EXPECT_EQ(c.scope, QStringLiteral("self")) << c.client.toStdString() << " cancelled " << c.scope.toStdString();
        }
    }
    for (const SpeechdLog::Cut &cut : heard.cuts)
        EXPECT_FALSE(cut.victim.contains(QLatin1String(":Orca:"))) << "Orca cut by " << cut.by.toStdString();
}

} // namespace
