/*
 * Tests KeyTable with a RecordingKeySynth that logs each synthesized key as a (code, down) pair in
 * the order it was sent. SetUp builds the table, and each test then checks one part of it. The
 * parts are the index layout, lookups from name to code and back, splitting names joined by "+"
 * into an array, naming key combinations, and the press and release order that emitCommand and
 * emitCommand2 send to the synth.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QPair>

#include "shell/KeyTable.h"
#include "shell/ShellFakes.h"

namespace
{

// synth is declared before table, so it is already built when table is constructed from it.
class KeyTableTest : public ::testing::Test
{
protected:
    // Every lookup needs the built table, so each test starts from a freshly initialized one.
    void SetUp() override { table.initialize(); }
    RecordingKeySynth synth;
    KeyTable table { synth };
};

using Events = QList<QPair<int, bool>>;

} // namespace

// Entries are numbered from 1: the four modifier and Pause entries take 1–4, A–Z take 5–30, F1–F12
// take 31–42 and the digits take 43–52, so 4 + 26 + 12 + 10 = 52.
TEST_F(KeyTableTest, HoldsTheFiftyTwoKeysInOrder)
{
    ASSERT_EQ(table.count(), 52);
    const struct {
        int idx;
        int vk;
        const char *name;
    } rows[] = {
        { 1, 17, "CTRL" },
        { 2, 16, "SHIFT" },
        { 3, 18, "ALT" },
        { 4, 19, "PAUSE" },
        { 5, 65, "A" },
        { 30, 90, "Z" },
        { 31, 112, "F1" },
        { 42, 123, "F12" },
        { 43, 48, "0" },
        { 52, 57, "9" },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.idx);
        EXPECT_EQ(table.entry(r.idx).vt_key, r.vk);
        EXPECT_EQ(table.entry(r.idx).name, QString::fromLatin1(r.name));
    }
    // An index outside 1..52 on either side gives an entry whose code is 0 rather than failing.
    EXPECT_EQ(table.entry(0).vt_key, 0);
    EXPECT_EQ(table.entry(53).vt_key, 0);
    // Building again does not add a second set.
    table.initialize();
    EXPECT_EQ(table.count(), 52);
}

// Case is ignored ("ctrl", "Shift", "f10"), but padding is not: "CTRL " with a trailing space
// gives 0, as do an empty name and names absent from the table.
TEST_F(KeyTableTest, LooksUpKeysByNameAndNamesByKey)
{
    const struct {
        const char *name;
        int vk;
    } rows[] = { { "ctrl", 17 }, { "Shift", 16 }, { "f10", 121 }, { "q", 81 }, { "7", 55 }, { "X1", 0 },
        { "", 0 }, { "F13", 0 }, { "CTRL ", 0 } };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(table.keyCode(QString::fromLatin1(r.name)), r.vk);
    }
    EXPECT_EQ(table.getCommand(19), QStringLiteral("PAUSE"));
    EXPECT_EQ(table.getCommand(123), QStringLiteral("F12"));
    EXPECT_EQ(table.getCommand(13), QString());
    EXPECT_EQ(table.getCommand(0), QString());
}

// keyCodes writes from slot 1 and leaves slot 0 unused; num counts the keys, so three names fill
// slots 1–3.
TEST_F(KeyTableTest, SplitsJoinedNamesIntoKeys)
{
    int num = 0;
    QList<int> keys;
    ASSERT_TRUE(table.keyCodes(QStringLiteral("ctrl+shift+a"), num, keys));
    ASSERT_EQ(num, 3);
    EXPECT_EQ(keys.mid(1, 3), (QList<int> { 17, 16, 65 }));

    // Appends after what the caller already holds.
    ASSERT_TRUE(table.keyCodes(QStringLiteral("F5"), num, keys));
    EXPECT_EQ(num, 4);
    EXPECT_EQ(keys.at(4), 116);

    int none = 0;
    QList<int> empty;
    EXPECT_FALSE(table.keyCodes(QString(), none, empty));
    EXPECT_EQ(none, 0);

    // The known keys before an unknown one are kept; the result is false.
    int partial = 0;
    QList<int> got;
    EXPECT_FALSE(table.keyCodes(QStringLiteral("ALT+X1+B"), partial, got));
    EXPECT_EQ(partial, 1);
    EXPECT_EQ(got.at(1), 18);
    int trailing = 0;
    // The empty part after the trailing "+" is no key, so the whole call fails.
    EXPECT_FALSE(table.keyCodes(QStringLiteral("CTRL+"), trailing, got));
}

TEST_F(KeyTableTest, NamesKeyCombinations)
{
    EXPECT_EQ(table.getCommands(3, { 0, 17, 16, 65 }), QStringLiteral("CTRL+SHIFT+A"));
    EXPECT_EQ(table.getCommands(2, { 0, 13, 66 }), QStringLiteral("??+B"));
    EXPECT_EQ(table.getCommands(0, { 0, 17 }), QString());
    // A count past the array names the missing keys as unknown instead of reading past it.
    EXPECT_EQ(table.getCommands(2, { 0, 17 }), QStringLiteral("CTRL+??"));

    const struct {
        bool ctrl, shift, alt;
        int vk;
        const char *text;
    } rows[] = {
        { true, true, false, 65, "CTRL+SHIFT+A" },
        { true, true, false, 13, "CTRL+SHIFT+??" },
        { false, false, true, 112, "ALT+F1" },
        { true, true, true, 48, "CTRL+SHIFT+ALT+0" },
        { false, false, false, 19, "PAUSE" },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(table.getCommands2(r.ctrl, r.shift, r.alt, r.vk), QString::fromLatin1(r.text));
    }
}

// Keys are released in reverse, so the modifiers stay held around the last key. One unknown name
// means nothing is sent, not even the known CTRL.
TEST_F(KeyTableTest, EmitCommandPressesInOrderAndReleasesInReverse)
{
    table.emitCommand(QStringLiteral("ctrl+shift+a"));
    EXPECT_EQ(synth.events,
        (Events { { 17, true }, { 16, true }, { 65, true }, { 65, false }, { 16, false }, { 17, false } }));

    synth.events.clear();
    table.emitCommand(QStringLiteral("CTRL+X1"));
    EXPECT_TRUE(synth.events.isEmpty());
}

// The modifiers always go out in the order Ctrl, Shift, Alt, and codes absent from the name table,
// such as 38, are still sent.
TEST_F(KeyTableTest, EmitCommand2WrapsTheKeyInItsModifiers)
{
    table.emitCommand2(38, true, true, true);
    EXPECT_EQ(synth.events,
        (Events { { 17, true }, { 16, true }, { 18, true }, { 38, true }, { 38, false }, { 18, false },
            { 16, false }, { 17, false } }));
    synth.events.clear();
    table.emitCommand2(40, false, false, true);
    EXPECT_EQ(synth.events, (Events { { 18, true }, { 40, true }, { 40, false }, { 18, false } }));
    synth.events.clear();
    table.emitCommand2(65, false, false, false);
    EXPECT_EQ(synth.events, (Events { { 65, true }, { 65, false } }));
}
