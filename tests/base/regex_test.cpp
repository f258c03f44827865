/*
 * Tests Regex, whose matching follows the conventions in the table's comments: anchors bind to the
 * whole text, dot excludes CR and LF, \d and \w are ASCII only, and replacements understand $n,
 * $nn, $&, $` and $'. The parameterized table builds a Regex from pattern and options, asserts it
 * compiled, and compares replace output with the expected text. The plain tests cover test and
 * execute, changing pattern and options after construction, invalid patterns, the backtracking
 * limit, lone surrogates in the subject, escape, and RegexCache, which shares compiled patterns
 * keyed by pattern and PCRE2 option bits.
 */
#include "base/PcreCode.h"
#include "base/Regex.h"
#include "base/RegexCache.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace
{

struct ReplaceCase {
    const char *name;
    QString pattern;
    // Regex flag bits OR'd together, such as Global | IgnoreCase, or NoOption.
    int options;
    QString text;
    QString replacement;
    QString expected;
};

void PrintTo(const ReplaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegexReplace : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(RegexReplace, GivesTheExpectedText)
{
    const ReplaceCase &c = GetParam();
    const Regex rx(c.pattern, c.options);
    // Every row must compile; if one does not, the error text says why instead of the failure
    // showing up as a confusing replacement mismatch.
    ASSERT_TRUE(rx.isValid()) << qPrintable(rx.errorString());
    EXPECT_EQ(rx.replace(c.text, c.replacement), c.expected);
}

// One code point stored as a surrogate pair, so it is two UTF-16 units that must be matched and
// stepped over together.
const QString Emoji = QString::fromUtf8("😀");

// In the two-digit rows, $10 with only two groups falls back to $1 followed by a literal 0, while
// with eleven groups $11 takes the eleventh group and $111 reads as $11 plus a 1. In a global
// replace, $` is the text before the current match, so each match sees a longer prefix: a1b2 gives
// <a1> at the first digit and <a1b2> at the second.
INSTANTIATE_TEST_SUITE_P(Conventions, RegexReplace,
    ::testing::Values(
        // Anchors belong to the whole text, never to a line.
        ReplaceCase { "caret_only_at_start", "^a", Regex::Global, "a\na\r\na", "X", "X\na\r\na" },
        ReplaceCase { "dollar_only_at_end", "a$", Regex::Global, "a\na\r\na", "X", "a\na\r\nX" },
        ReplaceCase { "dollar_not_before_final_newline", "a$", Regex::Global, "a\n", "X", "a\n" },
        ReplaceCase { "global_caret_matches_once", "^", Regex::Global, "ab", "-", "-ab" },
        // "." stops at both line-break characters.
        ReplaceCase { "dot_skips_cr_and_lf", ".", Regex::Global, "a\rb\nc\r\n", "X", "X\rX\nX\r\n" },
        ReplaceCase { "dot_takes_surrogate_pair_whole", ".", Regex::Global, Emoji, "X", "X" },
        ReplaceCase { "empty_class_negated_takes_anything", "a[^]b", Regex::NoOption, "a\nb", "X", "X" },
        // Case.
        ReplaceCase { "case_sensitive_by_default", "abc", Regex::Global, "ABC abc", "x", "ABC x" },
        ReplaceCase { "ignore_case", "abc", Regex::Global | Regex::IgnoreCase, "ABC abc", "x", "x x" },
        ReplaceCase { "ignore_case_full_width", QString::fromUtf8("ａｂ"), Regex::IgnoreCase,
            QString::fromUtf8("ＡＢ"), "x", "x" },
        // First match versus all.
        ReplaceCase { "first_only", "a", Regex::NoOption, "aaa", "b", "baa" },
        ReplaceCase { "global_all", "a", Regex::Global, "aaa", "b", "bbb" },
        // ASCII classes, JavaScript escapes.
        ReplaceCase {
            "digit_is_ascii", "\\d", Regex::Global, QString::fromUtf8("1１"), "#", QString::fromUtf8("#１") },
        ReplaceCase { "word_is_ascii", "\\w+", Regex::Global, QString::fromUtf8("ab_9あい"), "#",
            QString::fromUtf8("#あい") },
        ReplaceCase { "u_escape", "\\u3042", Regex::Global, QString::fromUtf8("あいあ"), "a",
            QString::fromUtf8("aいa") },
        ReplaceCase { "escaped_slash", "a\\/b", Regex::NoOption, "a/b", "x", "x" },
        ReplaceCase { "unset_backreference_matches_empty", "(a)?\\1b", Regex::NoOption, "b", "x", "x" },
        // Replacement tokens.
        ReplaceCase { "group", "(a)(b)", Regex::NoOption, "xaby", "$2$1", "xbay" },
        ReplaceCase { "whole_match", "(a)(b)", Regex::NoOption, "xaby", "[$&]", "x[ab]y" },
        ReplaceCase { "before_match", "(a)(b)", Regex::NoOption, "xaby", "$`", "xxy" },
        ReplaceCase { "after_match", "(a)(b)", Regex::NoOption, "xaby", "$'", "xyy" },
        ReplaceCase { "dollar_dollar", "(a)(b)", Regex::NoOption, "xaby", "$$1", "x$1y" },
        ReplaceCase { "two_digits_leading_zero", "(a)(b)", Regex::NoOption, "xaby", "$01", "xay" },
        ReplaceCase { "two_digits_missing_group_uses_one", "(a)(b)", Regex::NoOption, "xaby", "$10", "xa0y" },
        ReplaceCase { "missing_group_literal", "(a)(b)", Regex::NoOption, "xaby", "$3", "x$3y" },
        ReplaceCase { "dollar_zero_literal", "(a)(b)", Regex::NoOption, "xaby", "$0", "x$0y" },
        ReplaceCase { "dollar_other_literal", "(a)(b)", Regex::NoOption, "xaby", "$x$", "x$x$y" },
        ReplaceCase { "backslash_ordinary", "(a)(b)", Regex::NoOption, "xaby", "\\/\\1", "x\\/\\1y" },
        ReplaceCase { "eleven_groups", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", Regex::NoOption, "abcdefghijk",
            "$11,$10,$111,$1", "k,j,k1,a" },
        ReplaceCase { "unset_group_empty", "(a)|(b)", Regex::Global, "ab", "[$1|$2]", "[a|][|b]" },
        ReplaceCase {
            "tokens_per_match_in_global", "(\\d)", Regex::Global, "a1b2", "<$`$1>", "a<a1>b<a1b2>" },
        // Empty matches in a global search step on one character.
        ReplaceCase { "empty_match_advances", "x*", Regex::Global, "abc", "-", "-a-b-c-" },
        ReplaceCase { "empty_after_nonempty", "a*", Regex::Global, "baaac", "-", "-b--c-" },
        ReplaceCase { "empty_match_between_cr_lf", "x*", Regex::Global, "\r\n", "-", "-\r-\n-" },
        ReplaceCase {
            "empty_match_keeps_surrogate_pair", "x*", Regex::Global, Emoji, "-", "-" + Emoji + "-" },
        // A match may start at the LF of a CR LF, as at any other character.
        ReplaceCase { "match_starts_at_lf_of_cr_lf", "(^|[^x])(https?://[a-z./]+)", Regex::Global,
            QString::fromUtf8("見て\r\nhttp://example.com/"), "$1<$2>",
            QString::fromUtf8("見て\r\n<http://example.com/>") },
        ReplaceCase { "mail_after_cr_lf", "(^|[^x])([a-z]+@[a-z.]+)([^x]|$)", Regex::Global,
            QString::fromUtf8("連絡\r\nx@y.jp まで"), "$1<$2>$3", QString::fromUtf8("連絡\r\n<x@y.jp> まで") },
        ReplaceCase { "dot_in_class_stays_literal", "[.]", Regex::Global, "a.b", "X", "aXb" },
        ReplaceCase { "escaped_dot_stays_literal", "a\\.", Regex::Global, "a.ab", "X", "Xab" },
        ReplaceCase { "dot_after_empty_class", "[]|.", Regex::Global, "a\r", "X", "X\r" },
        // Typical link marking.
        ReplaceCase { "link", "(https?|ttp)://[-_.!~*'()a-zA-Z0-9;/?:@&=+$,%#]+", Regex::Global,
            QString::fromUtf8("見て ttp://a.jp/x?y=1 と http://b.jp"), "<$&>",
            QString::fromUtf8("見て <ttp://a.jp/x?y=1> と <http://b.jp>") }),
    [](const ::testing::TestParamInfo<ReplaceCase> &info) { return std::string(info.param.name); });

TEST(Regex, TestAndExecuteFindFirstOrAll)
{
    const Regex first("\\d+");
    EXPECT_TRUE(first.test("a1b22"));
    EXPECT_FALSE(first.test("abc"));
    // Without Global, execute returns only the first match, here the 1 at index 1 and not the
    // later 22 or 333.
    const QList<Regex::Match> one = first.execute("a1b22c333");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].index, 1);
    EXPECT_EQ(one[0].length, 1);

    const QList<Regex::Match> all = Regex("(\\d)(\\d)?", Regex::Global).execute("a1b22");
    ASSERT_EQ(all.size(), 2);
    // groups begins with the whole match, then one entry per group; an optional group that did not
    // take part appears as an empty string.
    EXPECT_EQ(all[0].groups, QStringList({ "1", "1", "" }));
    EXPECT_EQ(all[1].index, 3);
    EXPECT_EQ(all[1].length, 2);
    EXPECT_EQ(all[1].groups, QStringList({ "22", "2", "2" }));

    const QList<Regex::Match> empties = Regex("x*", Regex::Global).execute("ab");
    // An empty-matching pattern on ab matches at 0, 1 and 2, so the position at the end of the
    // text counts too.
    ASSERT_EQ(empties.size(), 3);
    EXPECT_EQ(empties[2].index, 2);
    EXPECT_EQ(empties[2].length, 0);
}

TEST(Regex, OptionsAndPatternCanChange)
{
    // A default-constructed Regex reports itself valid, and later calls see whatever pattern and
    // options were set last.
    Regex rx;
    EXPECT_TRUE(rx.isValid());
    rx.setPattern("abc");
    EXPECT_EQ(rx.pattern(), "abc");
    EXPECT_FALSE(rx.test("ABC"));
    rx.setOptions(Regex::IgnoreCase);
    EXPECT_TRUE(rx.test("ABC"));
    // IgnoreCase without Global replaces only the first match.
    EXPECT_EQ(rx.replace("ABCabc", "x"), "xabc");
    rx.setOptions(Regex::IgnoreCase | Regex::Global);
    EXPECT_EQ(rx.replace("ABCabc", "x"), "xx");
}

TEST(Regex, InvalidPatternNeverMatches)
{
    for (const QString &pattern :
        { QString("("), QString("a{2,1}"), QString("[z-a]"), QString("\\C"), QString(QChar(0xD800)) + "a" }) {
        SCOPED_TRACE(pattern.toStdString());
        const Regex rx(pattern, Regex::Global);
        EXPECT_FALSE(rx.isValid());
        EXPECT_FALSE(rx.errorString().isEmpty());
        // An invalid Regex behaves as one that never matches: test is false, replace returns the
        // text unchanged and execute returns nothing.
        EXPECT_FALSE(rx.test("a(aa"));
        EXPECT_EQ(rx.replace("a(aa", "x"), "a(aa");
        EXPECT_TRUE(rx.execute("a(aa").isEmpty());
    }
}

TEST(Regex, RunawayBacktrackingCountsAsNoMatch)
{
    // Forty a's followed by b make the nested quantifier backtrack exponentially, so the match
    // limit is reached first and each call reports no match instead of hanging.
    const QString subject = QString(40, QLatin1Char('a')) + "b";
    const Regex rx("(a+)+$", Regex::Global);
    ASSERT_TRUE(rx.isValid());
    EXPECT_FALSE(rx.test(subject));
    EXPECT_EQ(rx.replace(subject, "x"), subject);
    EXPECT_TRUE(rx.execute(subject).isEmpty());
    // The limit belongs to one match attempt, not to the thread.
    EXPECT_TRUE(rx.test("aaa"));
}

TEST(Regex, LoneSurrogatesInTheSubjectAreBarriers)
{
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDC00));
    // Lone surrogates in the subject: dot does not match them and a.b cannot cross one, yet empty
    // matches still occur on each side of them and characters after them are still found.
    const QString subject = "a" + high + "b" + low + "c" + high;
    EXPECT_EQ(Regex(".", Regex::Global).replace(subject, "X"), "X" + high + "X" + low + "X" + high);
    EXPECT_FALSE(Regex("a.b").test(subject));
    EXPECT_EQ(
        Regex("x*", Regex::Global).replace(subject, "-"), "-a-" + high + "-b-" + low + "-c-" + high + "-");
    EXPECT_TRUE(Regex("c").test(subject));
}

TEST(Regex, EscapeMakesEveryCharacterLiteral)
{
    const QString literal = "a()[]{}\\|.+?/$^*b-";
    const QString escaped = Regex::escape(literal);
    // Each regex metacharacter, slash included, gets a backslash, while letters and the hyphen
    // stay bare.
    EXPECT_EQ(escaped, "a\\(\\)\\[\\]\\{\\}\\\\\\|\\.\\+\\?\\/\\$\\^\\*b-");
    const Regex rx(escaped, Regex::Global);
    ASSERT_TRUE(rx.isValid());
    EXPECT_EQ(rx.replace("x" + literal + "x", "_"), "x_x");
    // Text differing only in the last letter does not match, so the escaped pattern is read as
    // literal text.
    EXPECT_FALSE(rx.test("a()[]{}\\|.+?/$^*c-"));
}

TEST(RegexCache, SharesCompiledPatternsAndDropsTheOldest)
{
    // Capacity two: adding a third distinct key evicts the least recently used entry.
    RegexCache cache(2);
    const auto a = cache.get("a", 0);
    EXPECT_EQ(cache.get("a", 0), a);
    EXPECT_NE(cache.get("a", PCRE2_CASELESS), a); // options are part of the key
    EXPECT_EQ(cache.get("a", 0), a); // "a" is now the most recent
    cache.get("b", 0); // drops "a" with PCRE2_CASELESS
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(cache.get("a", 0), a);
    // A failed compile is cached as well, so asking again for the same invalid pattern gives back
    // the same shared object.
    const auto bad = cache.get("(", 0);
    EXPECT_FALSE(bad->isValid());
    EXPECT_EQ(cache.get("(", 0), bad);
}

} // namespace
