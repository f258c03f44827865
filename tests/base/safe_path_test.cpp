/*
 * Checks SafePath's three validators: isSafeComponent accepts a single path element, isThreadKey
 * accepts a string of 1 to 32 ASCII digits, and resolve joins a relative path onto the working
 * folder, giving an empty string whenever the result would not stay inside it.
 */
#include "base/SafePath.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace
{

TEST(SafePath, Components)
{
    struct Case {
        QString name;
        bool safe;
    };
    // The length limit counts UTF-8 bytes, not characters: 255 ASCII characters pass and 256 fail,
    // and in the same way 85 three-byte characters pass while 86 fail.
    const Case cases[] = {
        { QString::fromUtf8("ニュース速報"), true }, { "board.list", true }, { "...", true }, { "", false },
        { ".", false }, { "..", false }, { "a/b", false }, { "a\\b", false },
        { QString("a") + QChar(0) + "b", false }, { "a\tb", false }, { "a\rb", false },
        { QString(QChar(0xD800)), false }, { QString(255, QLatin1Char('x')), true },
        { QString(256, QLatin1Char('x')), false }, { QString(85, QChar(0x3042)), true }, // 255 bytes in UTF-8
        { QString(86, QChar(0x3042)), false }, // 258 bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(SafePath::isSafeComponent(c.name), c.safe);
    }
}

TEST(SafePath, ThreadKeys)
{
    EXPECT_TRUE(SafePath::isThreadKey("1234567890"));
    // Thirty-two digits are the most accepted; signs, letters, path parts and full-width digits
    // are refused.
    EXPECT_TRUE(SafePath::isThreadKey(QString(32, QLatin1Char('9'))));
    EXPECT_FALSE(SafePath::isThreadKey(QString(33, QLatin1Char('9'))));
    EXPECT_FALSE(SafePath::isThreadKey(""));
    EXPECT_FALSE(SafePath::isThreadKey("12a"));
    EXPECT_FALSE(SafePath::isThreadKey("-12"));
    EXPECT_FALSE(SafePath::isThreadKey("../1"));
    EXPECT_FALSE(SafePath::isThreadKey(QString::fromUtf8("１２")));
}

TEST(SafePath, Resolve)
{
    struct Case {
        QString workdir;
        QString relative;
        QString result;
    };
    // Backslashes count as separators and . and .. are folded, in the working folder as well; a
    // result that climbs above the working folder, a path starting at a root or drive, a NUL, or
    // an empty working folder all give an empty string.
    const Case cases[] = {
        { "/w", "board.list", "/w/board.list" },
        { "/w/", "a\\b\\1.log", "/w/a/b/1.log" },
        { "/w", "a/b\\c", "/w/a/b/c" },
        { "/w", ".\\migemo-dict", "/w/migemo-dict" },
        { "/w", "a//b/", "/w/a/b" },
        { "/w", "a/../b", "/w/b" },
        { "/w", "", "/w" },
        { "/w/./x/..", "f", "/w/f" },
        { "/", "f", "/f" },
        { "/w", "..", "" },
        { "/w", "a/../../b", "" },
        { "/w", "..\\x", "" },
        { "/w", "/etc/passwd", "" },
        { "/w", "\\etc", "" },
        { "/w", "C:\\x", "" },
        { "/w", QString("a") + QChar(0) + "b", "" },
        { "", "a", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.workdir + " + " + c.relative).toStdString());
        EXPECT_EQ(SafePath::resolve(c.workdir, c.relative), c.result);
    }
}

} // namespace
