/*
 * Tests the terminal keyboard path in two layers. TerminalKeyDecoder turns raw bytes read from a
 * terminal into TerminalKeyStroke values (a key code, ctrl/shift/alt flags and any character
 * text), and it keeps an escape sequence cut at the end of one feed until the next. TerminalKeys
 * owns a terminal descriptor: start switches it to raw mode and installs signal handlers,
 * readInput reads and decodes what is ready, and the strokes reach the handler later from the Qt
 * event loop. Settings and handlers are put back on destruction or on a signal. Tests that read
 * must therefore call readInput and then QCoreApplication::processEvents before checking.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>

#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "shell/TerminalKeyDecoder.h"
#include "shell/TerminalKeys.h"

// gtest uses this overload to show strokes in failure messages, e.g. "{vk 38 ctrl}" for ctrl+Up,
// in place of raw bytes.
void PrintTo(const TerminalKeyStroke &s, std::ostream *os)
{
    *os << "{vk " << s.vk << (s.ctrl ? " ctrl" : "") << (s.shift ? " shift" : "") << (s.alt ? " alt" : "") << "}";
}

namespace
{

using Strokes = QList<TerminalKeyStroke>;

// These builders set the fields in the order vk, ctrl, shift, alt and leave the text empty. A
// letter's vk is its uppercase ASCII code, so the byte 'j' is expected as key('J').
TerminalKeyStroke key(int vk) { return {vk}; }
TerminalKeyStroke ctrl(int vk) { return {vk, true}; }
TerminalKeyStroke shift(int vk) { return {vk, false, true}; }
TerminalKeyStroke alt(int vk) { return {vk, false, false, true}; }
TerminalKeyStroke ctrlShift(int vk) { return {vk, true, true}; }

constexpr int Up = 38, Down = 40, Right = 39, Left = 37, Home = 36, End = 35, PageUp = 33, PageDown = 34;
constexpr int F1 = 112, Enter = 13, Tab = 9, Esc = 27, Space = 32, Backspace = 8;

// One decoding case: its name, the reads fed in turn to a single decoder, and the strokes expected
// from all of them together.
struct DecodeRow {
    const char *name;
    std::vector<QByteArray> reads; // each fed as one read
    Strokes expected;
};

// Worked cases: "jK" gives J and shift+J's sibling shift('K'), since case only sets shift; byte
// 0x11 (ctrl+Q) comes out as ctrl+shift+Q. An ESC at the end of a read counts as Esc, so a later
// "[A" becomes key 0 and shift+A. A sequence cut between reads is finished by the next read, and a
// sequence naming no key yields nothing, leaving only the trailing j.
const DecodeRow DecodeRows[] = {
    // Single bytes.
    {"letters", {"jK"}, {key('J'), shift('K')}},
    {"digits", {"0 9"}, {key('0'), key(Space), key('9')}},
    {"enter as CR or LF", {"\r\n"}, {key(Enter), key(Enter)}},
    {"tab and backspace", {"\t\x7f\x08"}, {key(Tab), key(Backspace), key(Backspace)}},
    {"slash plus minus", {"/+-"}, {key(191), key(107), key(109)}},
    {"ctrl letters", {"\x01\x03\x1a"}, {ctrl('A'), ctrl('C'), ctrl('Z')}},
    {"ctrl+Q is the emergency exit", {"\x11"}, {ctrlShift('Q')}},
    {"ctrl+space", {QByteArray("\0", 1)}, {ctrl(Space)}},
    {"other symbols and UTF-8 text are characters of no key", {"!;\x1c\xe3\x81\x82j"}, {key(0), key(0), key(0), key('J')}},
    // Cursor keys in both forms, and their modifiers.
    {"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {key(Up), key(Down), key(Right), key(Left)}},
    {"application arrows", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {key(Up), key(Down), key(Right), key(Left)}},
    {"shift alt ctrl up", {"\x1b[1;2A\x1b[1;3A\x1b[1;5A"}, {shift(Up), alt(Up), ctrl(Up)}},
    {"ctrl+shift down, all three", {"\x1b[1;6B\x1b[1;8B"}, {ctrlShift(Down), {Down, true, true, true}}},
    {"home and end", {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1bOF\x1b[7~\x1b[8~"},
        {key(Home), key(End), key(Home), key(End), key(Home), key(End), key(Home), key(End)}},
    {"page keys, with ctrl", {"\x1b[5~\x1b[6~\x1b[5;5~"}, {key(PageUp), key(PageDown), ctrl(PageUp)}},
    {"F1-F4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {key(F1), key(F1 + 1), key(F1 + 2), key(F1 + 3)}},
    {"F5-F12", {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
        {key(F1 + 4), key(F1 + 5), key(F1 + 6), key(F1 + 7), key(F1 + 8), key(F1 + 9), key(F1 + 10),
            key(F1 + 11)}},
    {"shift+F1 in both forms", {"\x1b[1;2P\x1bO2P"}, {shift(F1), shift(F1)}},
    {"rxvt and Linux console function keys", {"\x1b[11~\x1b[[A\x1b[[E"}, {key(F1), key(F1), key(F1 + 4)}},
    {"rxvt modified keys", {"\x1b[a\x1bOb\x1b[5^\x1b[6$"}, {shift(Up), ctrl(Down), ctrl(PageUp), shift(PageDown)}},
    {"keypad in application mode", {"\x1bOk\x1bOm\x1bOM\x1bOq"}, {key(107), key(109), key(Enter), key(97)}},
    {"shift+tab", {"\x1b[Z"}, {shift(Tab)}},
    // Alt as ESC before the key.
    {"alt+key", {"\x1bj\x1bJ\x1b\r"}, {alt('J'), {'J', false, true, true}, alt(Enter)}},
    {"alt+ctrl+Q", {"\x1b\x11"}, {{'Q', true, true, true}}},
    // ESC on its own.
    {"lone ESC at the end of a read", {"\x1b"}, {key(Esc)}},
    {"ESC twice", {"\x1b\x1b"}, {key(Esc), key(Esc)}},
    {"ESC before a sequence", {"\x1b\x1b[A"}, {key(Esc), key(Up)}},
    {"ESC O at the end of a read is alt+shift+O", {"\x1bO"}, {{'O', false, true, true}}},
    {"ESC ends its read, what follows is read anew", {"\x1b", "[A"}, {key(Esc), key(0), shift('A')}},
    // Sequences cut between reads.
    {"split after CSI", {"\x1b[", "A"}, {key(Up)}},
    {"split in the parameters", {"\x1b[1;", "5A"}, {ctrl(Up)}},
    {"split tilde key", {"\x1b[1", "5~j"}, {key(F1 + 4), key('J')}},
    {"split console key", {"\x1b[[", "B"}, {key(F1 + 1)}},
    {"split in three", {"j\x1b[", "1;", "2D"}, {key('J'), shift(Left)}},
    // Sequences that name no key.
    {"unknown tilde number", {"\x1b[99~j"}, {key('J')}},
    {"mouse report", {"\x1b[<0;10;5Mj"}, {key('J')}},
    {"private reply", {"\x1b[?1;2cj"}, {key('J')}},
    {"sub-parameters", {"\x1b[1:5Aj"}, {key('J')}},
    {"intermediate byte", {"\x1b[2 qj"}, {key('J')}},
    {"unknown SS3 key", {"\x1bOzj"}, {key('J')}},
    {"overlong parameters", {"\x1b[11111111111111111111111111111111111111A", "j"}, {key('J')}},
    {"control byte breaks a sequence and counts", {"\x1b[1\rj"}, {key(Enter), key('J')}},
};

// A failing parameterised test is labelled by its row name.
void PrintTo(const DecodeRow &row, std::ostream *os)
{
    *os << row.name;
}

class DecodeTest : public ::testing::TestWithParam<DecodeRow>
{
};

// A fresh decoder per row; its reads go through the same decoder in order, so a cut sequence
// carries from one to the next.
TEST_P(DecodeTest, GivesTheStrokesOfTheBytes)
{
    TerminalKeyDecoder decoder;
    Strokes got;
    for (const QByteArray &read : GetParam().reads)
        got += decoder.feed(read);
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(TerminalKeyDecoder, DecodeTest, ::testing::ValuesIn(DecodeRows),
    [](const ::testing::TestParamInfo<DecodeRow> &info) {
        // gtest names allow only letters, digits and underscores, so every other character becomes
        // '_', e.g. "ctrl+space" becomes "ctrl_space".
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(TerminalKeyDecoderTest, EscWaitsWhenMoreInputIsPending)
{
    // A read cut short by its size limit: the ESC at its end may start a sequence.
    TerminalKeyDecoder decoder;
    // The false argument says more input is pending, so the trailing ESC is held rather than given
    // as Esc. The next feed completes ESC [ B as Down, unlike the lone-ESC row where the default
    // ends the read.
    EXPECT_TRUE(decoder.feed("\x1b", false).isEmpty());
    EXPECT_EQ(decoder.feed("[B"), Strokes({key(Down)}));
}

// What a line typed at the terminal is made of: each character's text.
TEST(TerminalKeyDecoderTest, CharactersComeWithTheirText)
{
    // Texts are collected from every stroke, so an invalid UTF-8 byte that added an empty entry
    // would show. The broken row gives only "x", meaning such bytes yield no stroke at all, while
    // Enter, Backspace, Up, alt+j and ctrl+Q give strokes with empty text.
    const struct {
        const char *name;
        QList<QByteArray> reads;
        QStringList texts;
    } rows[] = {
        {"ASCII, keys or not", {"aB1 /!"}, {"a", "B", "1", " ", "/", "!"}},
        {"UTF-8, also cut between reads", {"\xe3\x81\x82\xe3", "\x81\x84"}, {"あ", "い"}},
        {"four-byte UTF-8", {"\xf0\x9f\x98\x80"}, {"😀"}},
        {"broken UTF-8 is no text", {"\xc0\xaf\x80\xe3\x81x\xed\xa0\x80"}, {"x"}},
        {"keys without text", {"\r\x7f\x1b[A\x1bj\x11"}, {"", "", "", "", ""}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        TerminalKeyDecoder decoder;
        QStringList texts;
        for (const QByteArray &read : r.reads) {
            for (const TerminalKeyStroke &s : decoder.feed(read))
                texts << s.text;
        }
        EXPECT_EQ(texts, r.texts);
    }
}

TEST(TerminalKeyDecoderTest, ResetForgetsACutSequence)
{
    TerminalKeyDecoder decoder;
    // An unfinished CSI sequence yields no strokes yet and stays held inside the decoder.
    EXPECT_TRUE(decoder.feed("\x1b[1;").isEmpty());
    decoder.reset();
    // After reset the held prefix is gone, so "5A" is read as plain characters: 5 and shift+A.
    EXPECT_EQ(decoder.feed("5A"), Strokes({key('5'), shift('A')}));
}

// --- The terminal itself --------------------------------------------------------------------

class Recorder
{
public:
    TerminalKeys::Handler handler()
    {
        // The lambda captures this, so the Recorder must outlive any TerminalKeys holding the
        // handler.
        return [this](int vk, bool c, bool s, bool a) { strokes.append(TerminalKeyStroke(vk, c, s, a)); };
    }
    Strokes strokes;
};

TEST(TerminalKeysTest, DoesNotStartWithoutATerminal)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int devNull = open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    // A pipe, /dev/null and -1 are all not terminals, so start must fail for each and leave the
    // object neither started nor reading.
    for (const int fd : {fds[0], devNull, -1}) {
        SCOPED_TRACE(fd);
        Recorder rec;
        TerminalKeys keys(rec.handler(), fd);
        EXPECT_FALSE(keys.start());
        EXPECT_FALSE(keys.isStarted());
        EXPECT_FALSE(keys.isReading());
        // For the pipe a byte is waiting, yet an object that never started must not decode it;
        // processEvents flushes anything that might have been queued.
        if (fd == fds[0]) {
            ASSERT_EQ(write(fds[1], "j", 1), 1);
            keys.readInput();
            QCoreApplication::processEvents();
            EXPECT_TRUE(rec.strokes.isEmpty());
        }
    }
    close(fds[0]);
    close(fds[1]);
    close(devNull);
}

// A pseudo-terminal stands in for the user's terminal.
class PtyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // O_NOCTTY keeps the test process from acquiring the pty as its controlling terminal;
        // platforms without pseudo-terminals skip the test.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            GTEST_SKIP() << "no pseudo-terminals here";
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        // The cooked settings saved here are what expectOriginal compares against after each
        // object is gone.
        ASSERT_EQ(tcgetattr(slave, &original), 0);
    }
    void TearDown() override
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }

    termios current() const
    {
        // Zero-initialised so that a failing tcgetattr yields all-clear flags rather than garbage.
        termios t {};
        tcgetattr(slave, &t);
        return t;
    }
    void expectOriginal() const
    {
        // Only the three flag words and the control characters that raw mode changes are compared.
        const termios now = current();
        EXPECT_EQ(now.c_iflag, original.c_iflag);
        EXPECT_EQ(now.c_oflag, original.c_oflag);
        EXPECT_EQ(now.c_lflag, original.c_lflag);
        for (const int cc : {VMIN, VTIME, VINTR, VQUIT, VSUSP})
            EXPECT_EQ(now.c_cc[cc], original.c_cc[cc]) << "c_cc " << cc;
    }
    // Waits for the bytes written to the master to reach the slave (the pty passes them on
    // asynchronously); returns at once when they are there.
    bool slaveReadable() const
    {
        pollfd p {slave, POLLIN, 0};
        // Gives up after five seconds and returns false, which the callers assert against.
        return poll(&p, 1, 5000) > 0;
    }

    // -1 marks a descriptor as closed, so TearDown skips it; the hang-up test sets master to -1
    // after closing it itself.
    int master = -1;
    int slave = -1;
    termios original {};
};

TEST_F(PtyTest, RawWhileStartedAndRestoredAfter)
{
    // A fresh pty is cooked: the checks below see a real change.
    ASSERT_TRUE(original.c_lflag & ICANON);
    ASSERT_TRUE(original.c_iflag & IXON);
    {
        Recorder rec;
        TerminalKeys keys(rec.handler(), slave);
        ASSERT_TRUE(keys.start());
        EXPECT_TRUE(keys.isReading());
        const termios raw = current();
        // With echo, canonical lines and extended input off, every byte arrives at once; with IXON
        // and ICRNL off, Ctrl+Q and CR reach the program unchanged.
        EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | IEXTEN));
        EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));
        EXPECT_TRUE(raw.c_lflag & ISIG) << "Ctrl+C must still interrupt";
        // Interrupt keeps its key, quit and suspend get no key, and VMIN 1 lets a read return
        // after a single byte.
        EXPECT_EQ(raw.c_cc[VINTR], original.c_cc[VINTR]);
        EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
        EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
        EXPECT_EQ(raw.c_cc[VMIN], 1);
        EXPECT_EQ(raw.c_oflag, original.c_oflag) << "output lines keep their carriage return";
        // A second start on an object already started fails.
        EXPECT_FALSE(keys.start()) << "started once only";
    }
    // Leaving the block destroys the object, which must put the saved settings back.
    expectOriginal();
}

TEST_F(PtyTest, OneTerminalAtATime)
{
    Recorder rec;
    auto first = std::make_unique<TerminalKeys>(rec.handler(), slave);
    ASSERT_TRUE(first->start());
    TerminalKeys second(rec.handler(), slave);
    // Only one object may hold raw mode at a time. Once the first is destroyed and the settings
    // are back, the same second object can start.
    EXPECT_FALSE(second.start());
    first.reset();
    expectOriginal();
    EXPECT_TRUE(second.start());
}

TEST_F(PtyTest, StaticRestorePutsTheTerminalBack)
{
    Recorder rec;
    TerminalKeys keys(rec.handler(), slave);
    ASSERT_TRUE(keys.start());
    // Called without an object: the settings saved by start are written back.
    TerminalKeys::restoreTerminal();
    expectOriginal();
    // Tampering after the restore must not be undone by a second restore.
    termios changed = original;
    changed.c_lflag &= ~tcflag_t(ECHO);
    // ECHO is switched off by hand to check that the next restore is a no-op.
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &changed), 0);
    TerminalKeys::restoreTerminal();
    EXPECT_FALSE(current().c_lflag & ECHO);
    // Puts the pty back so TearDown and the next test start from cooked mode.
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &original), 0);
}

// volatile sig_atomic_t is the type a signal handler may write portably.
volatile std::sig_atomic_t g_previousHandlerCalls = 0;
void previousHandler(int) { g_previousHandlerCalls = g_previousHandlerCalls + 1; }

TEST_F(PtyTest, SignalRestoresTheTerminalThenTakesItsPreviousCourse)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        struct sigaction mine {};
        mine.sa_handler = previousHandler;
        sigemptyset(&mine.sa_mask);
        struct sigaction saved {};
        // This handler is installed before start, so it is the previous course that TerminalKeys
        // must pass the signal on to.
        ASSERT_EQ(sigaction(sig, &mine, &saved), 0);
        g_previousHandlerCalls = 0;
        {
            Recorder rec;
            TerminalKeys keys(rec.handler(), slave);
            ASSERT_TRUE(keys.start());
            // raise runs the handler synchronously: the terminal is restored first, then the
            // earlier handler runs once. Because that handler returns, the test carries on.
            raise(sig);
            EXPECT_EQ(g_previousHandlerCalls, 1);
            expectOriginal();
            struct sigaction now {};
            sigaction(sig, nullptr, &now);
            // After handling, the earlier handler is back in place, and it stays there once the
            // object is destroyed.
            EXPECT_EQ(now.sa_handler, &previousHandler);
        }
        struct sigaction after {};
        sigaction(sig, nullptr, &after);
        EXPECT_EQ(after.sa_handler, &previousHandler);
        // Restores the disposition saved before the test so that later tests and the runner see it
        // unchanged.
        sigaction(sig, &saved, nullptr);
    }
}

TEST_F(PtyTest, DestructionGivesBackTheSignalHandlers)
{
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        Recorder rec;
        TerminalKeys keys(rec.handler(), slave);
        ASSERT_TRUE(keys.start());
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        // While started, SIGTERM goes to a handler of TerminalKeys'; destruction must reinstate
        // exactly the one found before.
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(PtyTest, KeysTypedArriveQueuedAndInOrder)
{
    Recorder rec;
    TerminalKeys keys(rec.handler(), slave);
    ASSERT_TRUE(keys.start());
    // Ctrl+Q passes only with XON/XOFF off; CR only with CR-to-LF translation off.
    const QByteArray typed("j\x1b[A\x11\r\x1b");
    // Bytes written to the master arrive at the slave as if typed. The trailing lone ESC ends the
    // read and comes out as Esc.
    ASSERT_EQ(write(master, typed.constData(), size_t(typed.size())), typed.size());
    ASSERT_TRUE(slaveReadable());
    // readInput only reads and queues; the strokes arrive in order when the event loop runs.
    keys.readInput();
    EXPECT_TRUE(rec.strokes.isEmpty()) << "delivered from the event loop, not inside the read";
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.strokes, Strokes({key('J'), key(Up), ctrlShift('Q'), key(Enter), key(Esc)}));
}

TEST_F(PtyTest, StopsWatchingAHungUpTerminal)
{
    Recorder rec;
    TerminalKeys keys(rec.handler(), slave);
    ASSERT_TRUE(keys.start());
    // Closing the master hangs up the slave, which then polls readable and reads end-of-input.
    close(master);
    master = -1;
    ASSERT_TRUE(slaveReadable());
    keys.readInput();
    // After the hang-up the object stops watching the descriptor and delivers no strokes.
    EXPECT_FALSE(keys.isReading());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rec.strokes.isEmpty());
}

TEST_F(PtyTest, ReadingWithNothingReadyDoesNotBlock)
{
    Recorder rec;
    TerminalKeys keys(rec.handler(), slave);
    ASSERT_TRUE(keys.start());
    // With nothing written, readInput must return at once and keep reading.
    keys.readInput();
    EXPECT_TRUE(keys.isReading());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rec.strokes.isEmpty());
}

} // namespace
