/*
 * Checks that board limits are read from SETTING.TXT-style text, how body bytes are counted, and
 * which warnings are produced when limits are exceeded.
 */
#include <gtest/gtest.h>

#include "base/qt_print.h"
#include "post/PostLimits.h"

namespace {

const QString Setting = QStringLiteral("料理@sample\r\nBBS_TITLE=料理\r\nBBS_SUBJECT_COUNT=10\r\nBBS_NAME_COUNT=4\r\n"
                                       "BBS_MAIL_COUNT=x\r\nBBS_MESSAGE_COUNT=30\r\nBBS_LINE_NUMBER=2\r\n");

TEST(PostLimitsTest, SettingTxtGivesTheLimitsAndLineBreaksCostSixBytes)
{
    const PostLimits limits = PostLimits::parse(Setting);
    EXPECT_EQ(limits.subjectBytes, 10);
    EXPECT_EQ(limits.nameBytes, 4);
    // A value that is not a number reads as 0, and 0 sets no limit.
    EXPECT_EQ(limits.mailBytes, 0) << "not a number: no limit";
    EXPECT_EQ(limits.messageBytes, 30);
    // BBS_LINE_NUMBER=2 is expected to give a limit of 4 lines.
    EXPECT_EQ(limits.messageLines, 4);
    // Each kana counts 2 bytes and each line break 6: 2 + 6 + 2 = 10.
    EXPECT_EQ(PostLimits::bodyBytes(QStringLiteral("あ\nい")), 10);
    // A half-width kana and an ASCII letter count 1 byte each, and "\r\n" counts as one break of
    // 6: 1 + 1 + 6 = 8.
    EXPECT_EQ(PostLimits::bodyBytes(QStringLiteral("ｱa\r\n")), 8);
}

TEST(PostLimitsTest, WarningsNameEachLimitPassed)
{
    const PostLimits limits = PostLimits::parse(Setting);
    // Four kanji at 2 bytes are 8, plus three breaks at 6 are 18, giving 26 bytes, under the limit
    // of 30.
    EXPECT_TRUE(limits.warnings(QStringLiteral("短い題"), QStringLiteral("名前"), QStringLiteral("sage"),
        QStringLiteral("一\n二\n三\n四")).isEmpty()) << "26 bytes and 4 lines are allowed";
    // Title: 9 kana at 2 bytes = 18. Name: 3 × 2 = 6. Body: 5 kanji = 10 plus four breaks = 24,
    // giving 34 bytes over 5 lines. An empty mail gives no warning.
    EXPECT_EQ(limits.warnings(QStringLiteral("とても長い題名です"), QStringLiteral("名無し"), QString(),
                  QStringLiteral("一\n二\n三\n四\n五")),
        QStringList({ QStringLiteral("タイトルが長すぎます、10バイトまでのところ、18バイトあります。"),
            QStringLiteral("名前が長すぎます、4バイトまでのところ、6バイトあります。"),
            QStringLiteral("本文が長すぎます、30バイトまでのところ、34バイトあります。"),
            QStringLiteral("本文の行が多すぎます、4行までのところ、5行あります。") }));
    // A default PostLimits has every limit at zero, so even very long fields give no warnings.
    EXPECT_TRUE(PostLimits {}.warnings(QString(200, u'x'), {}, {}, QString(5000, u'あ')).isEmpty());
}

} // namespace
