/*
 * Tests TextCompare, which compares Japanese text loosely: full-width letters and digits match
 * ASCII in any case, half-width katakana match full-width ones with sound marks joined, and
 * half-width punctuation and the ideographic space match their usual forms, while hiragana and
 * katakana stay distinct. equal is checked in both directions, indexOf must report hits as
 * positions and lengths in the original, unfolded text, and surrogate pairs must never be split.
 */
#include "base/TextCompare.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace
{

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(TextCompare, EqualAsText)
{
    struct Case {
        const char *a;
        const char *b;
        bool equal;
    };
    const Case cases[] = {
        { "abc", "abc", true },
        { "ａＢｃ", "abc", true }, // full-width letters, any case
        { "ＡＢＣ", "abc", true },
        { "１２３", "123", true },
        { "ｶﾞｷﾞ", "ガギ", true }, // half-width kana with sound marks combine
        { "ﾊﾟﾋﾟﾌﾟ", "パピプ", true },
        { "ｳﾞ", "ヴ", true },
        { "ｱｲｳ", "アイウ", true },
        { "｢ｱ｣｡", "「ア」。", true }, // half-width punctuation
        { "a　b", "a b", true }, // ideographic space
        { "￣＼", "¯\\", true },
        { "ＡＢＣ", "ABC", true },
        { "ガ", "カ", false }, // a voiced kana is another character
        { "ｶﾞ", "カ", false },
        { "あ", "ア", false }, // hiragana and katakana differ
        { "abc", "abd", false },
        { "abc", "ab", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(TextCompare::equal(u(c.a), u(c.b)), c.equal);
        // Each pair is also checked swapped, so the result must not depend on which side is
        // folded.
        EXPECT_EQ(TextCompare::equal(u(c.b), u(c.a)), c.equal);
    }
}

TEST(TextCompare, HalfKanaToWideLeavesPunctuationAndUncombinableMarks)
{
    EXPECT_EQ(TextCompare::halfKanaToWide(u("ｶﾞｷﾞ")), u("ガギ"));
    // halfKanaToWide leaves half-width punctuation alone, even though equal treats it as matching
    // the full-width form.
    EXPECT_EQ(TextCompare::halfKanaToWide(u("ｱ｡")), u("ア｡"));
    // Sound marks that cannot join the kana before them are kept, widened to their standalone
    // full-width forms.
    EXPECT_EQ(TextCompare::halfKanaToWide(u("ｱﾞﾟ")), u("ア゛゜"));
    EXPECT_EQ(TextCompare::halfKanaToWide(u("ｦｰﾝ")), u("ヲーン"));
    EXPECT_EQ(TextCompare::halfKanaToWide(u("ﾂﾞﾃﾞﾄﾞﾎﾟ")), u("ヅデドポ"));
    EXPECT_EQ(TextCompare::halfKanaToWide(u("abcａ漢")), u("abcａ漢"));
}

TEST(TextCompare, IndexOfGivesPositionsInTheOriginalText)
{
    struct Case {
        const char *hay;
        const char *needle;
        qsizetype from;
        qsizetype index;
        qsizetype length;
    };
    // Index and length count units of the haystack as given: each half-width voiced kana is two
    // units there, so after two of them the hit sits at 4, and a match of ガb covers 3 units.
    const Case cases[] = {
        { "xxABC", "abc", 0, 2, 3 },
        { "ｶﾞｶﾞabc", "ＡＢ", 0, 4, 2 }, // the combined kana take two characters each
        { "aｶﾞb", "が", 0, -1, 0 }, // hiragana is not katakana
        { "aｶﾞb", "ガb", 0, 1, 3 },
        { "abab", "AB", 1, 2, 2 },
        { "abab", "AB", 3, -1, 0 },
        { "abc", "", 1, 1, 0 },
        { "abc", "a", 9, -1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.hay) + " / " + c.needle);
        // Starts at -1 to show that indexOf writes the length even on a miss, where it becomes 0.
        qsizetype length = -1;
        EXPECT_EQ(TextCompare::indexOf(u(c.hay), u(c.needle), c.from, &length), c.index);
        EXPECT_EQ(length, c.length);
    }
    EXPECT_TRUE(TextCompare::contains(u("ＡＳＣＩＩアート"), u("ascii")));
    EXPECT_FALSE(TextCompare::contains(u("abc"), u("x")));
}

TEST(TextCompare, SurrogatePairsStayWhole)
{
    const QString pair = u("😀");
    EXPECT_EQ(TextCompare::fold(pair + "A"), pair + "a");
    EXPECT_EQ(TextCompare::indexOf("a" + pair + "b", pair + "B"), 1);
    EXPECT_EQ(TextCompare::indexOf(pair, QString(pair.at(1))), -1); // half of a pair is no hit
    const QString lone(QChar(0xD800));
    // A lone surrogate passes through fold unchanged while the letter after it is still folded.
    EXPECT_EQ(TextCompare::fold(lone + "A"), lone + "a");
}

} // namespace
