// The real program on a desktop whose accessibility bus reports a screen reader, beside a fake
// Orca 51 on the session bus (its remote controller: the sleep list and the speech module). The
// screen-reader use setting decides, from the program's start to its end, what Orca is asked.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "base/LineFile.h"
#include "support/AtSpiDesktop.h"
#include "support/FakeOrca.h"

#include <X11/keysym.h>

namespace {

// Upper bound, in ms, for every wait in this file.
constexpr int WaitMs = 20000;
// The bus name, object path and interface that the fake Orca serves and that sleepList reads.
const QString Orca1Service = QStringLiteral("org.gnome.Orca1.Service");
const QString SleepPath = QStringLiteral("/org/gnome/Orca1/Service/SleepModeManager");
const QString SleepInterface = QStringLiteral("org.gnome.Orca1.SleepModeManager");

// Returns the program's next stdout line, trimmed, or an empty string once the program has stopped
// or the deadline has passed. qMax keeps each wait at 1 ms or more as the deadline runs out.
QString nextLine(QProcess &program, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!program.canReadLine() && program.state() == QProcess::Running && !deadline.hasExpired())
        program.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    return program.canReadLine() ? QString::fromUtf8(program.readLine()).trimmed() : QString();
}

class OrcaDrive : public ::testing::TestWithParam<bool> // the screen-reader use setting is "1"
{
protected:
    void SetUp() override
    {
        desktop = std::make_unique<AtSpiDesktop>(AtSpiDesktop::Listener::None);
        ASSERT_TRUE(desktop->error().isEmpty()) << desktop->error().toStdString();
        const QString address = desktop->environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // The list starts with another application, so the checks show that the program adds and
        // removes only its own name.
        sleep->m_apps = {QStringLiteral("gedit")};
        // A connection of its own for the fake Orca, apart from the client connection that
        // sleepList calls from.
        QDBusConnection orca = QDBusConnection::connectToBus(address, QStringLiteral("fake-orca"));
        ASSERT_TRUE(orca.isConnected());
        // Orca answers on a thread of its own: the test waits on the program meanwhile.
        for (QObject *object : {static_cast<QObject *>(sleep), static_cast<QObject *>(speech)})
            object->moveToThread(&orcaThread);
        const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
        ASSERT_TRUE(orca.registerObject(SleepPath, sleep, all));
        ASSERT_TRUE(orca.registerObject(QStringLiteral("/org/gnome/Orca1/Service/SpeechManager"), speech, all));
        ASSERT_TRUE(orca.registerService(Orca1Service));
        orcaThread.start();
        client = QDBusConnection::connectToBus(address, QStringLiteral("orca-drive-client"));
    }
    void TearDown() override
    {
        // The program is killed first, then the Orca thread is stopped before the objects living
        // on it are deleted, and the named connections are dropped from the bus.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        orcaThread.quit();
        orcaThread.wait();
        delete sleep;
        delete speech;
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-orca"));
        QDBusConnection::disconnectFromBus(QStringLiteral("orca-drive-client"));
    }

    void startProgram(bool readerInBoxes)
    {
        // One category with one board at a local port 1 address, so the greeting can report a
        // saved board list.
        LineFile::writeLines(work.filePath(QStringLiteral("board.list")),
                             {QStringLiteral("1"), QStringLiteral("趣味"), QStringLiteral("1"),
                              QStringLiteral("1,http://127.0.0.1:1/fish/,釣り")});
        QDir().mkpath(home.filePath(QStringLiteral("talvoro")));
        QFile config(home.filePath(QStringLiteral("talvoro/talvoro.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // Setting12 holds the screen-reader use setting under test.
        config.write(readerInBoxes ? "[Config]\nSetting12=1\n" : "[Config]\nSetting12=0\n");
        config.close();
        QProcessEnvironment env = desktop->environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        // 20 ms a character: the greeting is heard long enough for the 10 ms silencing to run.
        program.start(QStringLiteral(TALVORO_BINARY),
                      {QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"), QStringLiteral("transcript:-:20"),
                       QStringLiteral("--board-list-url"), QStringLiteral("http://127.0.0.1:1/bbsmenu.html")});
        ASSERT_TRUE(program.waitForStarted(WaitMs));
    }

    // Orca's list as another client reads it.
    QStringList sleepList()
    {
        // A standard Properties.Get of SleepModeApps, as any D-Bus client would issue it.
        QDBusMessage get = QDBusMessage::createMethodCall(Orca1Service, SleepPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << SleepInterface << QStringLiteral("SleepModeApps");
        const QDBusMessage reply = client.call(get, QDBus::Block, WaitMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {QStringLiteral("(no answer)")};
        // The reply's first argument is a variant that wraps the string list.
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toStringList();
    }

    std::unique_ptr<AtSpiDesktop> desktop;
    QTemporaryDir home;
    QTemporaryDir work;
    QProcess program;
    QThread orcaThread;
    // Plain pointers: the objects are moved to orcaThread and deleted in TearDown only after that
    // thread has stopped.
    FakeOrcaSleepList *sleep = new FakeOrcaSleepList;
    FakeOrcaSpeech *speech = new FakeOrcaSpeech;
    // Constructed unconnected; SetUp replaces it with the connection to the desktop's bus.
    QDBusConnection client{QString()};
};

TEST_P(OrcaDrive, SettingDecidesSleepOrCutOffUntilTheEnd)
{
    const bool readerInBoxes = GetParam();
    startProgram(readerInBoxes);
    ASSERT_EQ(nextLine(program, WaitMs), QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。"))
        << program.readAllStandardError().toStdString();
    const QString app = QStringLiteral("talvoro");
    if (readerInBoxes) {
        // Orca must hear the text boxes: it stays awake and is cut off while the program speaks.
        EXPECT_EQ(sleepList(), QStringList{QStringLiteral("gedit")});
        // The fake speech object releases its semaphore on an interrupt call; one acquire within
        // WaitMs proves the greeting cut Orca off.
        EXPECT_TRUE(speech->called.tryAcquire(1, WaitMs)) << "Orca was never cut off during the greeting";
    } else {
        // Without the setting, the program appends its own name to Orca's sleep list.
        EXPECT_EQ(sleepList(), (QStringList{QStringLiteral("gedit"), app}));
    }

    ASSERT_TRUE(desktop->waitForApplication(app, WaitMs));
    // Ctrl+Shift+Q quits the program, so the checks below see its state after a normal exit.
    desktop->typeKey(XK_q, {XK_Control_L, XK_Shift_L});
    ASSERT_TRUE(program.waitForFinished(WaitMs));
    // The program's end leaves Orca's list as it found it.
    EXPECT_EQ(sleepList(), QStringList{QStringLiteral("gedit")});
    if (!readerInBoxes) {
        // With the program on the sleep list, Orca must never be interrupted.
        EXPECT_EQ(speech->interrupts.load(), 0) << "Orca asleep for the program was cut off all the same";
    }
    // In both settings, no cut-off may be announced by Orca.
    EXPECT_EQ(speech->announced.load(), 0) << "Orca announced the cut-off";
}

// Names each instance after the setting it runs with.
INSTANTIATE_TEST_SUITE_P(ScreenReaderUse, OrcaDrive, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
    return std::string(info.param ? "BoxesLeftToOrca" : "ProgramSpeaksItself");
});

} // namespace
