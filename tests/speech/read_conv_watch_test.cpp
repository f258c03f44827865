#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/Cp932.h"
#include "speech/ReadConv.h"
#include "speech/ReadConvWatch.h"
#include "speech/Speech.h"
#include "support/FakeSpeechControl.h"

namespace
{

class ReadConvWatchTest : public ::testing::Test
{
protected:
    ReadConvWatchTest()
        : speech(control, [] { return 5; }, readconv)
        , path(dir.filePath(QStringLiteral("readconv.txt")))
        , watch(readconv, speech, path, [this](const QString &) {
            ++timeReads;
            return fileTime;
        })
    {
    }

    void writeRules(const QString &rules)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Cp932::encode(rules));
    }

    // One check's worth of main-timer ticks; how many notices they spoke.
    int check()
    {
        const qsizetype before = control.spoken.count(ReadConvWatch::Notice);
        for (int i = 0; i < ReadConvWatch::TicksPerCheck; ++i)
            watch.tick();
        return int(control.spoken.count(ReadConvWatch::Notice) - before);
    }

    QTemporaryDir dir;
    FakeSpeechControl control;
    ReadConv readconv;
    Speech speech;
    QString path;
    QDateTime fileTime; // invalid: no file
    int timeReads = 0;
    ReadConvWatch watch;
};

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1700000000);

} // namespace

TEST_F(ReadConvWatchTest, ReadsTheFileTimeOncePerThirtyTicks)
{
    for (int i = 0; i < 29; ++i)
        watch.tick();
    EXPECT_EQ(timeReads, 0);
    watch.tick();
    EXPECT_EQ(timeReads, 1);
    for (int i = 0; i < 90; ++i)
        watch.tick();
    EXPECT_EQ(timeReads, 4);
}

TEST_F(ReadConvWatchTest, AnnouncesEachChangeOnceButNotAtTheFirstCheck)
{
    // The file time seen at each check, and the notices expected.
    const struct {
        QDateTime time;
        int notices;
    } checks[] = {
        { kStart.addSecs(100), 0 }, // first check: newer than the start, still silent
        { kStart.addSecs(100), 0 },
        { kStart.addSecs(105), 1 },
        { kStart.addSecs(105), 0 }, // saved again with the same time: not noticed
        { QDateTime(), 0 }, // removed: nothing happens
        { kStart.addSecs(105), 0 }, // back with the time last seen
        { QDateTime(), 0 },
        { kStart.addSecs(200), 1 }, // back with a new time
        { kStart.addSecs(90), 1 }, // an older copy put back is a change too
    };
    int row = 0;
    for (const auto &c : checks) {
        fileTime = c.time;
        EXPECT_EQ(check(), c.notices) << "check " << row;
        ++row;
    }
}

TEST_F(ReadConvWatchTest, ReloadsTheRulesBeforeTheNoticeIsSpoken)
{
    writeRules(QStringLiteral("/読み替え/よみかえ/\r\n"));
    fileTime = kStart;
    check();
    EXPECT_EQ(readconv.ruleCount(), 0) << "the first check only notes the time";

    fileTime = kStart.addSecs(3);
    ASSERT_EQ(check(), 0) << "the notice itself passes through the new rules";
    EXPECT_EQ(readconv.ruleCount(), 1);
    EXPECT_EQ(control.spoken.last(), QStringLiteral("よみかえ登録更新しました"));
}

TEST_F(ReadConvWatchTest, AFileMadeAfterTheStartIsLoadedAndAnnounced)
{
    check(); // no file at the first check
    writeRules(QStringLiteral("/a/b/\r\n"));
    fileTime = kStart;
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(readconv.convert(QStringLiteral("a")), QStringLiteral("b"));
}
