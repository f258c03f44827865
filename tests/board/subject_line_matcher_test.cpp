#include "base/Regex.h"
#include "board/SubjectLineMatcher.h"

#include "base/qt_print.h"

#include <gtest/gtest.h>

namespace
{

// The groups the regular expression gives, or an empty list when it does not match.
QStringList regexGroups(const QString &line)
{
    static const Regex reference(SubjectLineMatcher::Pattern);
    const QList<Regex::Match> found = reference.execute(line);
    return found.isEmpty() ? QStringList() : found.first().groups;
}

QStringList matcherGroups(const QString &line)
{
    SubjectLineParts parts;
    return SubjectLineMatcher::match(line, parts) ? parts.groups(line) : QStringList();
}

TEST(SubjectLineMatcher, AgreesWithThePatternOnTrickyLines)
{
    struct Row {
        QString line;
        QStringList groups; // key, extension, separator, title, count; empty: no match
    };
    const auto g = [](const char *key, const char *ext, const char *sep, const char *title, const char *count) {
        return QStringList { QString::fromUtf8(key), QString::fromUtf8(ext), QString::fromUtf8(sep),
            QString::fromUtf8(title), QString::fromUtf8(count) };
    };
    const QString pair = QString::fromUtf16(u"\xD83D\xDE00");
    const Row rows[] = {
        { QStringLiteral("1234567890.dat<>題名 (345)"), g("1234567890", "dat", "<>", "題名 ", "345") },
        { QStringLiteral("1234567890.cgi,題名(12)"), g("1234567890", "cgi", ",", "題名", "12") },
        { QStringLiteral("1.cgi<>題名（7）"), g("1", "cgi", "<>", "題名", "7") },
        { QStringLiteral("1.dat<>混ざった括弧 <5）"), g("1", "dat", "<>", "混ざった括弧 ", "5") },
        { QStringLiteral("1.dat<>(0003)"), g("1", "dat", "<>", "", "0003") },
        // The key is greedy: it runs to the last ".dat<>" that still leaves a title and count.
        { QStringLiteral("1.dat<>2.dat<>題 (3)"), g("1.dat<>2", "dat", "<>", "題 ", "3") },
        { QStringLiteral("1.dat<>2.dat,題 (3)"), g("1.dat<>2", "dat", ",", "題 ", "3") },
        { QStringLiteral("1.dat<>a.dat<(3)"), g("1", "dat", "<>", "a.dat<", "3") },
        { QStringLiteral("1.dat<(3)"), {} },
        { QStringLiteral("1.dat,<>(3)"), g("1", "dat", ",", "<>", "3") },
        { QStringLiteral("1.dat<>.dat<>(3)"), g("1.dat<>", "dat", "<>", "", "3") },
        { QStringLiteral(".dat<>(3)"), g("", "dat", "<>", "", "3") },
        // Brackets inside the title; only the last bracketed number is the count.
        { QStringLiteral("1.dat<>その(2) [3] <4>(5)"), g("1", "dat", "<>", "その(2) [3] <4>", "5") },
        { QStringLiteral("1.dat<>題 (12) (345)"), g("1", "dat", "<>", "題 (12) ", "345") },
        { QStringLiteral("1.dat<>題 (12345)"), {} },
        { QStringLiteral("1.dat<>題 (1234)"), g("1", "dat", "<>", "題 ", "1234") },
        { QStringLiteral("1.dat<>題 ()"), {} },
        { QStringLiteral("1.dat<>題 (１)"), {} },
        { QStringLiteral("1.dat<>題 (3) "), {} },
        { QStringLiteral("1.dat<>題 [3]"), {} },
        { QStringLiteral("1.DAT<>題 (3)"), {} },
        { QStringLiteral("1.Dat<>題 (3)"), {} },
        { QStringLiteral("1.txt<>題 (3)"), {} },
        { QStringLiteral("1dat<>題 (3)"), {} },
        { QStringLiteral("(3)"), {} },
        { QString(), {} },
        // "." takes neither CR nor LF, and no match crosses an unpaired surrogate.
        { QStringLiteral("1.dat<>題 (3)\r"), {} },
        { QStringLiteral("1.dat<>題\r(3)"), {} },
        { QStringLiteral("\r1.dat<>題 (3)"), {} },
        { QStringLiteral("1.dat<>題\n(3)"), {} },
        { QStringLiteral("1.dat<>題") + pair + QStringLiteral("(3)"), g("1", "dat", "<>", "題😀", "3") },
        { QStringLiteral("1.dat<>題") + QChar(0xD83D) + QStringLiteral("(3)"), {} },
        { QStringLiteral("1") + QChar(0xDE00) + QStringLiteral(".dat<>題(3)"), {} },
        // Lines far longer than any real one still agree (no backtracking limit in the way).
        { QStringLiteral("1.dat<>") + QString(200000, QLatin1Char('a')) + QStringLiteral("(3)"), {} },
        { QString(5000, QLatin1Char('.')) + QStringLiteral("dat<>x.dat<>") + QString(5000, QLatin1Char('a')), {} },
    };
    // Rows whose expected groups are written out above.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line.left(60).toStdString());
        const QStringList fromRegex = regexGroups(row.line);
        EXPECT_EQ(matcherGroups(row.line), fromRegex);
        if (row.line.size() > 1000)
            continue; // only agreement is stated for the long lines
        QStringList expected = row.groups;
        if (!expected.isEmpty())
            expected.prepend(row.line);
        EXPECT_EQ(fromRegex, expected);
    }
}

// The matcher looks at eight characters at a time: whatever decides the match must count in
// every place of such a block.
TEST(SubjectLineMatcher, AgreesWithThePatternWhereverTheDecidingTextFalls)
{
    const QString base = QStringLiteral("1234567890.dat<>abcdefghijklmnopq.dat<>rstuvwxyz (12)");
    const QString inserts[] = { QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\t"),
        QString(QChar(0xD83D)), QString(QChar(0xDE00)), QString::fromUtf16(u"\xD83D\xDE00"),
        QStringLiteral("."), QStringLiteral(".dat<>"), QStringLiteral(".cgi,"), QStringLiteral(".dat<") };
    for (const QString &insert : inserts) {
        for (qsizetype at = 0; at <= base.size(); ++at) {
            const QString line = QString(base).insert(at, insert);
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(matcherGroups(line), regexGroups(line));
        }
    }
}

} // namespace
