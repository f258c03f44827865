/*
 * Drives the speaking text-box filter through TextBoxHarness with real key events on a one-line
 * and a multi-line editor. It checks what the filter says, the settings it writes and the edits it
 * lets through. Table cases set the text, caret, selection and settings, send keys, then compare
 * every utterance joined by " / ". Separate tests cover typed letters, mode switches, clipboard
 * commands, attaching and detaching, and large texts.
 */
#include <QApplication>
#include <QClipboard>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "TextBoxHarness.h"

namespace
{

// One key press; modifiers default to none so a case can write just {Qt::Key_Left}.
struct Key {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// caret and selLength count UTF-16 units: in "a😀" the emoji takes two, so caret 3 sits after it.
struct Case {
    const char *name;
    bool multiLine;
    const char16_t *text;
    int caret;
    int selLength;
    std::vector<Key> keys;
    const char16_t *expected; // every text said, joined by " / "
    std::vector<std::pair<Setting, const char *>> settings = {};
};

void send(QWidget *w, const Key &k)
{
    QTest::keyClick(w, Qt::Key(k.key), k.mods);
}

// Settings are written into the harness before the editor is attached and before any key is sent;
// multiLine picks the plain-text editor over the line editor.
void run(const Case &c)
{
    TextBoxHarness h;
    for (const auto &[s, v] : c.settings)
        h.settings.values[s] = QString::fromUtf8(v);
    QWidget *w = nullptr;
    if (c.multiLine) {
        h.attachPlain(QString::fromUtf16(c.text), c.caret, c.selLength);
        w = &h.plain;
    } else {
        h.attachLine(QString::fromUtf16(c.text), c.caret, c.selLength);
        w = &h.line;
    }
    for (const Key &k : c.keys)
        send(w, k);
    // said() returns everything spoken since the last call, joined by " / "; the case name tags a
    // failure.
    EXPECT_EQ(h.said().toStdString(), QString::fromUtf16(c.expected).toStdString()) << c.name;
}

} // namespace

// Deleting reads the removed character after バック or サクジョ, and adds ヒダリハシ at a line start or ブントー
// at the start of a multi-line text. A second backspace in a row drops the バック prefix, while
// Delete after it states サクジョ again. Empty text says it is empty; nothing before the caret says
// nothing. With MoveKind set, the pitch tag leads the whole reading.
TEST(SpeakTextBox, DeletingSaysTheCharacterAndEdges)
{
    const Case cases[] = {
        {"backspace run", false, u"abc", 3, 0, {{Qt::Key_Backspace}, {Qt::Key_Backspace}},
         u"バック|ﾊﾝｶｸシー / ﾊﾝｶｸビー"},
        {"delete after backspace", false, u"abc", 2, 0, {{Qt::Key_Backspace}, {Qt::Key_Delete}},
         u"バック|ﾊﾝｶｸビー / サクジョ|ﾊﾝｶｸシー"},
        {"prefix after the pitch tag", false, u"aカ", 2, 0, {{Qt::Key_Backspace}},
         u"&&pitch;1バック|カ", {{Setting::MoveKind, "1"}}},
        {"first character, one line", false, u"ab", 1, 0, {{Qt::Key_Backspace}}, u"バック|ﾊﾝｶｸエー|ヒダリハシ"},
        {"first character, text", true, u"ab\ncd", 1, 0, {{Qt::Key_Backspace}}, u"バック|ﾊﾝｶｸエー|ブントー"},
        {"first character of a later line", true, u"ab\ncd", 4, 0, {{Qt::Key_Backspace}},
         u"バック|ﾊﾝｶｸシー|ヒダリハシ"},
        {"empty text", false, u"", 0, 0, {{Qt::Key_Backspace}, {Qt::Key_Delete}},
         u"テキストはカラです / テキストはカラです"},
        {"nothing before the caret", false, u"ab", 0, 0, {{Qt::Key_Backspace}}, u""},
        {"emoji has no reading", false, u"a😀", 3, 0, {{Qt::Key_Backspace}}, u"バック|"},
    };
    for (const Case &c : cases)
        run(c);
}

// Left reads the character the caret lands before. Reaching an end adds the edge name, and Right
// to the end reads an empty segment before it. Up and Down on one line read the whole line, naming
// symbols when SymbolReading is on. In a text they read from the caret in the landed line, say
// クウギョー on an empty line, and after repeating once at the first or last line refuse to move.
TEST(SpeakTextBox, CaretMovesSayWhereTheCaretLands)
{
    const Case cases[] = {
        {"left", false, u"ab", 2, 0, {{Qt::Key_Left}}, u"ﾊﾝｶｸビー"},
        {"left to the start", false, u"ab", 1, 0, {{Qt::Key_Left}}, u"ﾊﾝｶｸエー|ヒダリハシ"},
        {"left to the start of the text", true, u"ab", 1, 0, {{Qt::Key_Left}}, u"ﾊﾝｶｸエー|ブントー"},
        {"left to a line start", true, u"ab\ncd", 4, 0, {{Qt::Key_Left}}, u"ﾊﾝｶｸシー|ヒダリハシ"},
        {"right to the end", false, u"ab", 1, 0, {{Qt::Key_Right}}, u"|ミギハシ"},
        {"right to the end of the text", true, u"ab", 1, 0, {{Qt::Key_Right}}, u"|ブンマツ"},
        {"detailed reading", false, u"a亜い", 2, 0, {{Qt::Key_Left}}, u"アエンノア|",
         {{Setting::MoveDetail, "1"}}},
        {"plain reading", false, u"a亜い", 2, 0, {{Qt::Key_Left}}, u"ア", {{Setting::MoveDetail, "0"}}},
        {"home and end", false, u"ab", 1, 0, {{Qt::Key_Home}, {Qt::Key_End}}, u"ヒダリハシ / ミギハシ"},
        {"ctrl home and end", true, u"ab", 1, 0, {{Qt::Key_Home, Ctrl}, {Qt::Key_End, Ctrl}}, u"ブントー / ブンマツ"},
        {"up in one line", false, u"a#b", 1, 0, {{Qt::Key_Up}}, u"aシャープ|b", {{Setting::SymbolReading, "1"}}},
        {"down in an empty line", false, u"", 0, 0, {{Qt::Key_Up}, {Qt::Key_Down}}, u"ヒダリハシ / ミギハシ"},
        {"down onto lines", true, u"ab\n\ncd\nef", 0, 0, {{Qt::Key_Down}, {Qt::Key_Down}},
         u"クウギョー / cd\n"},
        {"up on the first line", true, u"ab\ncd", 1, 0, {{Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_Up}},
         u"b\n / b\n / 上にはいけません"},
        {"down on the last line", true, u"ab\ncd", 4, 0, {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}},
         u"d / d / 下にはいけません"},
        {"shift selects", false, u"abc", 1, 0, {{Qt::Key_Right, Qt::ShiftModifier}}, u"ﾊﾝｶｸビー / b"},
    };
    for (const Case &c : cases)
        run(c);
}

// With ScreenReaderUse on, each key only stops speech, logged as <stop>, and no reading is spoken.
TEST(SpeakTextBox, TypedCharacters)
{
    const Case cases[] = {
        {"enter", true, u"", 0, 0, {{Qt::Key_Return}}, u"&&pitch;2ｶｲｷﾞｮｰ"},
        {"screen reader", false, u"a", 1, 0, {{Qt::Key_B}, {Qt::Key_Left}, {Qt::Key_Backspace}}, u"<stop> / <stop> / <stop>",
         {{Setting::ScreenReaderUse, "1"}}},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(SpeakTextBox, TypedLettersByCaseAndWidth)
{
    TextBoxHarness h;
    h.attachLine(QString(), 0);
    QTest::keyClicks(&h.line, QStringLiteral("aA"));
    // Half-width kana carry no key code, so the text is sent with Key_unknown; each typed
    // character is read with the pitch-2 tag and still reaches the editor.
    QTest::sendKeyEvent(QTest::Click, &h.line, Qt::Key_unknown, QStringLiteral("ｱ"), Qt::NoModifier);
    EXPECT_EQ(h.said().toStdString(), "&&pitch;2エー / &&pitch;2ｵｵﾓｼﾞﾉエー / &&pitch;2ア");
    EXPECT_EQ(h.line.text(), QStringLiteral("aAｱ"));
}

// Ctrl+digit reads parts of the text, counting code page 932 bytes with a line break as CR LF. On
// "亜a\nb" with caret 2, the position is 2 + 1 bytes before the caret, plus one: the 4th byte. The
// size of the shared text is 2 + 3 + 3 characters plus two breaks of 2 bytes: 12 bytes. For the
// longest line, the first of two equal lines wins. Empty text says nothing, and the commands still
// speak when a screen reader is used.
TEST(SpeakTextBox, ReadingCommands)
{
    const char16_t *text = u"ab\ncde\nfgh";
    const Case cases[] = {
        {"1 whole text", true, text, 4, 0, {{Qt::Key_1, Ctrl}}, u"ab\ncde\nfgh"},
        {"2 to the caret", true, text, 4, 0, {{Qt::Key_2, Ctrl}}, u"ab\nc"},
        {"3 from the caret", true, text, 4, 0, {{Qt::Key_3, Ctrl}}, u"de\nfgh"},
        {"4 line", true, text, 4, 0, {{Qt::Key_4, Ctrl}}, u"cde"},
        {"5 line to the caret", true, text, 4, 0, {{Qt::Key_5, Ctrl}}, u"cd"},
        {"6 line after the caret", true, text, 4, 0, {{Qt::Key_6, Ctrl}}, u"e"},
        {"7 position", true, text, 4, 0, {{Qt::Key_7, Ctrl}}, u"2行目、2バイト目"},
        {"P as 7, keypad", true, u"亜a\nb", 2, 0, {{Qt::Key_P, Ctrl}, {Qt::Key_7, Ctrl | Qt::KeypadModifier}},
         u"1行目、4バイト目 / 1行目、4バイト目"},
        {"8 caret line", true, u"亜aa\nb", 1, 0, {{Qt::Key_8, Ctrl}}, u"カレットギョーは3モジ、4バイト"},
        {"9 longest line, first of equals", true, text, 0, 0, {{Qt::Key_9, Ctrl}}, u"最も長いギョーは2ギョーメ、3バイト"},
        {"9 empty lines", true, u"\n\n", 0, 0, {{Qt::Key_9, Ctrl}}, u"最も長いギョーは0ギョーメ、0バイト"},
        {"0 size", true, text, 0, 0, {{Qt::Key_0, Ctrl}}, u"全3行、12バイト"},
        {"empty text", true, u"", 0, 0, {{Qt::Key_4, Ctrl}, {Qt::Key_8, Ctrl}, {Qt::Key_0, Ctrl}}, u""},
        {"still with a screen reader", false, u"ab", 0, 0, {{Qt::Key_0, Ctrl}}, u"全1行、2バイト",
         {{Setting::ScreenReaderUse, "1"}}},
        {"symbols by name", false, u"「あ」。", 0, 0, {{Qt::Key_1, Ctrl}}, u"ヒラキカギカッコ|あトジカギカッコ|。",
         {{Setting::BracketReading, "1"}}},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(SpeakTextBox, ModeSwitchesWriteTheSettingAtOnce)
{
    TextBoxHarness h;
    h.attachLine(QStringLiteral("a"), 0);
    const struct {
        int digit;
        Setting setting;
        const char16_t *on, *off;
    } switches[] = {
        {1, Setting::MovePhonetic, u"イチモジイドーフォネティックオン", u"イチモジイドーフォネティックオフ"},
        {2, Setting::MoveKind, u"イチモジイドーオンテイヨミ", u"イチモジイドーモジシュベツヨミ"},
        {3, Setting::MoveDetail, u"イチモジイドーショーサイヨミオン", u"イチモジイドーショーサイヨミオフ"},
        {4, Setting::ImePhonetic, u"IMEフォネティックオン", u"IMEフォネティックオフ"},
        {5, Setting::ImeKind, u"IMEオンテイヨミ", u"IMEモジシュベツヨミ"},
        {7, Setting::PunctuationReading, u"クテンヨミオン", u"クテンヨミオフ"},
        {8, Setting::BracketReading, u"カッコヨミオン", u"カッコヨミオフ"},
        {9, Setting::SymbolReading, u"キゴーヨミオン", u"キゴーヨミオフ"},
    };
    // Ctrl+Alt+digit writes the setting at once, "1" then "0", announcing each state; said()
    // drains the log, so each pass sees only its own two announcements.
    for (const auto &s : switches) {
        QTest::keyClick(&h.line, Qt::Key(Qt::Key_0 + s.digit), CtrlAlt);
        EXPECT_EQ(h.settings.value(s.setting), QStringLiteral("1")) << s.digit;
        QTest::keyClick(&h.line, Qt::Key(Qt::Key_0 + s.digit), CtrlAlt);
        EXPECT_EQ(h.settings.value(s.setting), QStringLiteral("0")) << s.digit;
        EXPECT_EQ(h.said(), QString::fromUtf16(s.on) + QStringLiteral(" / ") + QString::fromUtf16(s.off));
    }
    // Ctrl+Alt+6 cycles ImeRange through four values, so four presses end back at "0".
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&h.line, Qt::Key_6, CtrlAlt);
    EXPECT_EQ(h.settings.value(Setting::ImeRange), QStringLiteral("0"));
    EXPECT_EQ(h.said(), QStringLiteral("IME読み上げ範囲は変換時のみ全て読み上げる / IME読み上げ範囲は初回変換時のみ全て読み上げる / "
                                       "IME読み上げ範囲は常に全て読み上げる / IME読み上げ範囲は注目文節のみ読み上げる"));
    // An out-of-range value is left unchanged and nothing is said; with a screen reader, the
    // switch neither writes the setting nor speaks.
    h.settings.values[Setting::ImeRange] = QStringLiteral("7");
    QTest::keyClick(&h.line, Qt::Key_6, CtrlAlt);
    EXPECT_EQ(h.settings.value(Setting::ImeRange), QStringLiteral("7"));
    h.settings.values[Setting::ScreenReaderUse] = QStringLiteral("1");
    QTest::keyClick(&h.line, Qt::Key_1, CtrlAlt);
    EXPECT_EQ(h.settings.value(Setting::MovePhonetic), QStringLiteral("0"));
    EXPECT_EQ(h.said(), QString());
}

TEST(SpeakTextBox, ClipboardSizes)
{
    TextBoxHarness h;
    // Selection is 亜b: 2 + 1 = 3 bytes. After the copy, the selection collapses with the caret at
    // its end, position 3.
    h.attachLine(QStringLiteral("a亜bc"), 1, 2);
    QTest::keyClick(&h.line, Qt::Key_C, Ctrl);
    EXPECT_EQ(h.said(), QStringLiteral("3バイトコピー 亜b"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("亜b"));
    EXPECT_EQ(h.line.cursorPosition(), 3);
    EXPECT_FALSE(h.line.hasSelectedText());

    QTest::keyClick(&h.line, Qt::Key_V, Ctrl);
    EXPECT_EQ(h.said(), QStringLiteral("3バイト貼り付け 亜b"));
    EXPECT_EQ(h.line.text(), QStringLiteral("a亜b亜bc"));

    h.line.setSelection(0, 2);
    QTest::keyClick(&h.line, Qt::Key_X, Ctrl);
    EXPECT_EQ(h.said(), QStringLiteral("3バイト切り取り a亜"));
    QTest::keyClick(&h.line, Qt::Key_Z, Ctrl);
    QTest::keyClick(&h.line, Qt::Key_A, Ctrl);
    EXPECT_EQ(h.said(), QStringLiteral("元に戻す / 全て選択"));
    EXPECT_EQ(h.line.selectedText(), h.line.text());

    // In a read-only editor, undo and paste are neither spoken nor applied.
    h.line.setReadOnly(true);
    QTest::keyClick(&h.line, Qt::Key_Z, Ctrl);
    QTest::keyClick(&h.line, Qt::Key_V, Ctrl);
    EXPECT_EQ(h.said(), QString());
}

TEST(SpeakTextBox, QuotedCopy)
{
    TextBoxHarness h;
    // The selection "ab\ncd" touches two lines; each whole line gets a ">" in front, and the
    // spoken size counts CR LF between them.
    h.attachPlain(QStringLiteral("> ab\ncd\nef"), 2, 5);
    QTest::keyClick(&h.plain, Qt::Key_C, Ctrl | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(">> ab\n> cd"));
    // ">> ab" CR LF "> cd": 11 bytes
    EXPECT_EQ(h.said(), QStringLiteral("11バイト引用記号付きコピー "));
    EXPECT_EQ(h.plain.textCursor().position(), 7);
    EXPECT_FALSE(h.plain.textCursor().hasSelection());
}

// The filter never swallows keys: Backspace still edits. Once detached, keys are neither spoken
// nor blocked.
TEST(SpeakTextBox, FilterNeverConsumesAndLetsGo)
{
    TextBoxHarness h;
    h.attachLine(QString(), 0);
    QTest::keyClicks(&h.line, QStringLiteral("ab"));
    QTest::keyClick(&h.line, Qt::Key_Backspace);
    EXPECT_EQ(h.line.text(), QStringLiteral("a"));
    h.filter.detach();
    h.said();
    QTest::keyClick(&h.line, Qt::Key_C);
    EXPECT_EQ(h.said(), QString());
    EXPECT_EQ(h.line.text(), QStringLiteral("ac"));

    // The caret is a third of the font height wide while attached.
    h.filter.attach(&h.plain);
    const int width = qRound(QFontMetrics(h.plain.font()).height() / 3.0);
    EXPECT_EQ(h.plain.cursorWidth(), width);
    h.filter.attach(&h.line);
    EXPECT_EQ(h.plain.cursorWidth(), 1);
    EXPECT_EQ(h.line.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &h.line), width);
    h.filter.detach();
    EXPECT_EQ(h.line.style(), QApplication::style());
}

TEST(SpeakTextBox, LargeTextsAndLongLines)
{
    // 1 MB: ten lines of 100,000 characters, the fifth in kanji.
    QString text;
    for (int i = 0; i < 10; ++i) {
        text += QString(100000, i == 4 ? QChar(u'亜') : QChar(u'a'));
        if (i < 9)
            text += QLatin1Char('\n');
    }
    TextBoxHarness h;
    // Caret in the middle of the fifth, kanji line: four lines of 100,000 characters plus a break
    // each, then 50,000 more.
    h.attachPlain(text, 4 * 100001 + 50000);
    for (const Key &k : {Key{Qt::Key_Left}, Key{Qt::Key_Right}, Key{Qt::Key_Backspace}, Key{Qt::Key_Delete},
                         Key{Qt::Key_8, Ctrl}, Key{Qt::Key_7, Ctrl}})
        QTest::keyClick(&h.plain, Qt::Key(k.key), k.mods);
    // Left reads 亜 and Right returns the caret; Backspace and Delete then leave 99,998 kanji,
    // which is 199,996 bytes. The caret is after 49,999 kanji, which is 99,998 bytes, so it stands
    // at the 99,999th byte.
    const QStringList said = h.voice.spoken;
    ASSERT_EQ(said.size(), 6);
    EXPECT_EQ(said[0], QStringLiteral("ア"));
    EXPECT_EQ(said[4], QStringLiteral("カレットギョーは99998モジ、199996バイト"));
    EXPECT_EQ(said[5].toStdString(), "5行目、99999バイト目");
    h.said();
    QTest::keyClick(&h.plain, Qt::Key_9, Ctrl);
    QTest::keyClick(&h.plain, Qt::Key_0, Ctrl);
    // Nine lines of 100,000 bytes, plus 199,996, plus nine CR LF breaks of 2 bytes, gives
    // 1,100,014.
    EXPECT_EQ(h.said().toStdString(), "最も長いギョーは5ギョーメ、199996バイト / 全10行、1100014バイト");
}
