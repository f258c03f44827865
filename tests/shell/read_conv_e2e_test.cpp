// The user edits readconv.txt while the program runs and hears the change.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "base/Cp932.h"
#include "shell/MainWindowE2E.h"
#include "speech/ReadConvWatch.h"

namespace
{

class ReadConvE2E : public MainWindowE2E
{
protected:
    void writeRules(const QString &rules, const QDateTime &time)
    {
        QFile file(work.filePath(QStringLiteral("readconv.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Cp932::encode(rules));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // About three seconds of the main timer.
    void runMainTimer()
    {
        for (int i = 0; i < ReadConvWatch::TicksPerCheck; ++i) {
            app->mainLoop()->timerReadTick();
            settle();
        }
    }
};

} // namespace

// The transcript holds each text as it is handed to the engine, that is after the conversions.
TEST_F(ReadConvE2E, AnEditedFileIsAnnouncedAndUsedWithoutARestart)
{
    const QDateTime saved = QDateTime::currentDateTime().addSecs(-60);
    writeRules(QStringLiteral("# 起動の読み\r\n/起動/きどう/\r\n"), saved);
    startApp();
    EXPECT_EQ(lastSpoken(), QStringLiteral("Talvoroをきどうしました、保存してある板リストを読み込みました。"));

    runMainTimer();
    EXPECT_FALSE(transcriptLines(transcript).contains(ReadConvWatch::Notice)) << "no notice at the first check";

    writeRules(QStringLiteral("/カテゴリー/かてごりー/\r\n"), saved.addSecs(30));
    runMainTimer();
    EXPECT_EQ(transcriptLines(transcript).count(ReadConvWatch::Notice), 1);
    runMainTimer();
    EXPECT_EQ(transcriptLines(transcript).count(ReadConvWatch::Notice), 1) << "announced once";

    key(Qt::Key_Down);
    EXPECT_EQ(lastSpoken(), QStringLiteral("1,かてごりー選択(C)"));
}
