// The real program on an X display whose AT-SPI bus runs, with and without an assistive tool
// listening (a screen reader): every key typed on the keyboard is heard, once and in order.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "base/LineFile.h"
#include "support/AtSpiDesktop.h"

#include <X11/keysym.h>

namespace
{

constexpr int WaitMs = 20000;

QString nextLine(QProcess &program, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!program.canReadLine() && program.state() == QProcess::Running && !deadline.hasExpired())
        program.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    return program.canReadLine() ? QString::fromUtf8(program.readLine()).trimmed() : QString();
}

class ScreenReaderKeys : public ::testing::TestWithParam<AtSpiDesktop::Listener>
{
};

TEST_P(ScreenReaderKeys, EveryKeyIsHeardOnce)
{
    AtSpiDesktop desktop(GetParam());
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    QTemporaryDir home;
    QTemporaryDir work;
    LineFile::writeLines(work.filePath(QStringLiteral("board.list")),
        { QStringLiteral("1"), QStringLiteral("趣味"), QStringLiteral("1"), QStringLiteral("1,http://127.0.0.1:1/fish/,釣り") });

    QProcess program;
    QProcessEnvironment env = desktop.environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TALVORO_BINARY),
        { QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"), QStringLiteral("transcript:-:0"),
            QStringLiteral("--board-list-url"), QStringLiteral("http://127.0.0.1:1/bbsmenu.html") });
    ASSERT_TRUE(program.waitForStarted(WaitMs));
    ASSERT_EQ(nextLine(program, WaitMs), QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。"))
        << program.readAllStandardError().toStdString();
    ASSERT_TRUE(desktop.waitForApplication(QStringLiteral("talvoro"), WaitMs));

    for (int i = 0; i < 5; ++i)
        desktop.typeKey(XK_Down);
    desktop.typeKey(XK_v);
    const QString last = QStringLiteral("ボリューム設定メニューです、現在の設定は「ボリューム10」です");
    QStringList heard;
    while (heard.size() < 10 && (heard.isEmpty() || heard.last() != last)) {
        const QString line = nextLine(program, WaitMs);
        if (line.isEmpty())
            break;
        heard << line;
    }
    EXPECT_EQ(heard,
        (QStringList { QStringLiteral("1,カテゴリー選択(C)"), QStringLiteral("2,ブックマーク選択(B)"),
            QStringLiteral("3,板ブックマーク選択(I)"), QStringLiteral("4,オプション設定(O)"), QStringLiteral("5,ヘルプ"),
            last }))
        << heard.join(QLatin1Char('|')).toStdString();

    // The emergency exit.
    desktop.typeKey(XK_q, { XK_Control_L, XK_Shift_L });
    EXPECT_TRUE(program.waitForFinished(WaitMs));
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}

INSTANTIATE_TEST_SUITE_P(AtSpiBus, ScreenReaderKeys,
    ::testing::Values(AtSpiDesktop::Listener::None, AtSpiDesktop::Listener::EventListener),
    [](const ::testing::TestParamInfo<AtSpiDesktop::Listener> &info) {
        return std::string(info.param == AtSpiDesktop::Listener::None ? "WithoutListener" : "WithListener");
    });

} // namespace
