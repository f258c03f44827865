// The real program on an X display whose AT-SPI bus runs, with and without an assistive tool
// listening (a screen reader): every key typed on the keyboard is heard, once and in order.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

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

// The program in its window on the desktop, with one board, speaking into the transcript on its
// standard output; it ends with the object.
class TranscriptProgram : public QProcess
{
public:
    explicit TranscriptProgram(const AtSpiDesktop &desktop)
    {
        LineFile::writeLines(m_work.filePath(QStringLiteral("board.list")),
            { QStringLiteral("1"), QStringLiteral("趣味"), QStringLiteral("1"), QStringLiteral("1,http://127.0.0.1:1/fish/,釣り") });
        QProcessEnvironment env = desktop.environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        setProcessEnvironment(env);
        start(QStringLiteral(TALVORO_BINARY),
            { QStringLiteral("--workdir"), m_work.path(), QStringLiteral("--speech"), QStringLiteral("transcript:-:0"),
                QStringLiteral("--board-list-url"), QStringLiteral("http://127.0.0.1:1/bbsmenu.html") });
        waitForStarted(WaitMs);
    }
    ~TranscriptProgram() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(5000);
        }
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;
};

class ScreenReaderKeys : public ::testing::TestWithParam<AtSpiDesktop::Listener>
{
};

TEST_P(ScreenReaderKeys, EveryKeyIsHeardOnce)
{
    AtSpiDesktop desktop(GetParam());
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    TranscriptProgram program(desktop);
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
}

// What a braille display shows through the screen reader stays true: the list items as shown, each
// counter by its caption and value, the message box without the face's characters.
TEST(ScreenReaderView, NamesAreTrueForBraille)
{
    AtSpiDesktop desktop(AtSpiDesktop::Listener::EventListener);
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    TranscriptProgram program(desktop);
    ASSERT_FALSE(nextLine(program, WaitMs).isEmpty()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(desktop.waitForApplication(QStringLiteral("talvoro"), WaitMs));
    desktop.typeKey(XK_Down);
    desktop.typeKey(XK_Down);
    ASSERT_EQ(nextLine(program, WaitMs), QStringLiteral("1,カテゴリー選択(C)"));
    ASSERT_EQ(nextLine(program, WaitMs), QStringLiteral("2,ブックマーク選択(B)"));

    const QStringList wanted = {
        QStringLiteral("list item| 2.　ブックマーク選択(B)|"),
        QStringLiteral("label|選択 2|"),
        QStringLiteral("label|トータル 6|"),
        QStringLiteral("label|音量 10|"),
        QStringLiteral("label|速度 6|"),
        QStringLiteral("label|ピッチ 5|"),
        QStringLiteral("text|メッセージ|2,ブックマーク選択(B)"),
    };
    // The window follows the key a moment after it is spoken: ask again until it has.
    QStringList tree;
    const QDeadlineTimer deadline(WaitMs);
    do
        tree = desktop.accessibleTree(QStringLiteral("talvoro"), WaitMs);
    while (!deadline.hasExpired() && !std::all_of(wanted.begin(), wanted.end(), [&](const QString &w) { return tree.contains(w); }));
    for (const QString &w : wanted)
        EXPECT_TRUE(tree.contains(w)) << w.toStdString() << "\n" << tree.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : tree) {
        const QString name = line.section(QLatin1Char('|'), 1, 1);
        bool number = false;
        name.toInt(&number);
        EXPECT_FALSE(number) << "a bare number: " << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("‘"))) << "the face as text: " << line.toStdString();
    }

    desktop.typeKey(XK_q, { XK_Control_L, XK_Shift_L });
    EXPECT_TRUE(program.waitForFinished(WaitMs));
}

INSTANTIATE_TEST_SUITE_P(AtSpiBus, ScreenReaderKeys,
    ::testing::Values(AtSpiDesktop::Listener::None, AtSpiDesktop::Listener::EventListener),
    [](const ::testing::TestParamInfo<AtSpiDesktop::Listener> &info) {
        return std::string(info.param == AtSpiDesktop::Listener::None ? "WithoutListener" : "WithListener");
    });

} // namespace
