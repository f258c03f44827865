/*
 * Tests TextScan's searches over UTF-16 text against plain QString results: indexOf for one unit,
 * hasAnyOf for any of three units, hasSurrogate, and forEach, which calls back at each hit and
 * continues from the position the callback returns.
 */
#include "base/TextScan.h"

#include "qt_print.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Every position of the eight-unit blocks and the tail, found as a plain search finds it.
TEST(TextScan, FindsWhatAPlainSearchFinds)
{
    // Lengths 0 to 20 cover empty text, text shorter than one block, whole blocks and a tail, with
    // the target at each position in turn.
    for (int length = 0; length <= 20; ++length) {
        const QString plain(length, QLatin1Char('x'));
        EXPECT_FALSE(TextScan::hasSurrogate(plain));
        EXPECT_FALSE(TextScan::hasAnyOf(plain, u',', u'\r', u'\n'));
        for (int at = 0; at < length; ++at) {
            QString text = plain;
            text[at] = QLatin1Char('<');
            SCOPED_TRACE(text.toStdString());
            // from runs to length + 1 so that starts at and past the end must agree with QString
            // too.
            for (int from = 0; from <= length + 1; ++from)
                EXPECT_EQ(TextScan::indexOf(text, u'<', from), text.indexOf(QLatin1Char('<'), from));
            EXPECT_TRUE(TextScan::hasAnyOf(text, u',', u'\r', u'<'));
            EXPECT_FALSE(TextScan::hasSurrogate(text));
            // Alternating high and low surrogates checks each kind alone, at each position.
            text[at] = QChar(at % 2 ? 0xD800 : 0xDFFF);
            EXPECT_TRUE(TextScan::hasSurrogate(text));
        }
    }
}

TEST(TextScan, ForEachVisitsInOrderSkipsAndStops)
{
    const QString text = QStringLiteral("<<a<<<<<<<b<<<<<<<<<<<<c<<");
    std::vector<qsizetype> all;
    TextScan::forEach(text, u'<', [&all](qsizetype at) {
        all.push_back(at);
        return at + 1;
    });
    std::vector<qsizetype> expected;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('<'))
            expected.push_back(i);
    }
    EXPECT_EQ(all, expected);

    // Going on 3 units further, or from before the position (as from the next one), then stopping.
    std::vector<qsizetype> seen;
    // A return at or before the hit still resumes just after it, as the pairs 3, 4 and 7, 8 show,
    // and -1 stops the scan at 20.
    TextScan::forEach(text, u'<', [&seen](qsizetype at) -> qsizetype {
        seen.push_back(at);
        if (at >= 20)
            return -1;
        return seen.size() % 2 ? at + 3 : at - 1;
    });
    EXPECT_EQ(seen, (std::vector<qsizetype> { 0, 3, 4, 7, 8, 11, 12, 15, 16, 19, 20 }));
}

} // namespace
