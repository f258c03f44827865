// Orca keeps quiet for the program's window only on the user's command, and the undo removes
// exactly what that command made: a file of Orca's per-application settings (Orca 43) or a sleep
// through Orca's remote controller on the session bus (Orca 49+, faked here on a private bus).
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "platform/LinuxOrcaSettings.h"
#include "support/FakeOrca.h"

namespace {

using Outcome = OrcaSettings::Outcome;
// The same name ends both the settings file path (app-settings/talvoro.conf) and the entry added
// to Orca's sleep list, as the expectations below show.
const QString App = QStringLiteral("talvoro");

// A missing or unreadable file reads as empty bytes, so comparisons cannot tell it from an empty
// file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first. A failed ASSERT_TRUE here returns only from this helper, and the
// calling test carries on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Whether Orca would speak for the application in `profile`, read the way Orca 43 reads the file
// (json_backend.getAppSettings, then profiles / <profile> / general).
bool orcaSpeechOn(const QString &path, const QString &profile)
{
    // Each missing step yields an empty object, so a missing file, text that is not JSON, or an
    // absent profile all leave enableSpeech absent.
    const QJsonObject general = QJsonDocument::fromJson(readAll(path))
                                    .object()
                                    .value(QStringLiteral("profiles"))
                                    .toObject()
                                    .value(profile)
                                    .toObject()
                                    .value(QStringLiteral("general"))
                                    .toObject();
    // The default is true, so speech counts as on unless the file holds an explicit false.
    return general.value(QStringLiteral("enableSpeech")).toBool(true);
}

// Members initialise in declaration order: home must come before orcaFolder, and orcaFolder before
// file. Each test starts with a fresh home in which the Orca folder does not yet exist.
class OrcaFileTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString orcaFolder = home.filePath(QStringLiteral("orca"));
    OrcaAppSettingsFile file{orcaFolder, App};
};

// Writing into an existing Orca folder reports DoneNextTime and turns speech off in every profile
// named in user-settings.conf, here both default and work.
TEST_F(OrcaFileTest, WritesSpeechOffForEveryProfileAndRemovesOnlyThat)
{
    QDir().mkpath(orcaFolder);
    writeAll(orcaFolder + QStringLiteral("/user-settings.conf"),
             R"({"general": {}, "profiles": {"default": {}, "work": {}}})");
    EXPECT_FALSE(file.isOurs());

    EXPECT_EQ(file.write(), Outcome::DoneNextTime);
    EXPECT_EQ(file.path(), orcaFolder + QStringLiteral("/app-settings/talvoro.conf"));
    for (const QString &profile : {QStringLiteral("default"), QStringLiteral("work")})
        EXPECT_FALSE(orcaSpeechOn(file.path(), profile)) << profile.toStdString();
    EXPECT_TRUE(file.isOurs());
    const QByteArray written = readAll(file.path());
    // A second write must report AlreadyDone and leave the bytes exactly as the first write made
    // them.
    EXPECT_EQ(file.write(), Outcome::AlreadyDone);
    EXPECT_EQ(readAll(file.path()), written);

    EXPECT_EQ(file.remove(), Outcome::DoneNextTime);
    EXPECT_FALSE(QFile::exists(file.path()));
    EXPECT_EQ(file.remove(), Outcome::NothingToUndo);
    // Only our file went: Orca's own folder and settings stay.
    EXPECT_TRUE(QFile::exists(orcaFolder + QStringLiteral("/user-settings.conf")));
}

// Each case puts a file at our path that write and remove must leave alone. The link case points
// at content that would otherwise pass as ours, so only being a link makes it foreign.
TEST_F(OrcaFileTest, NeverTouchesAFileItDidNotWrite)
{
    struct Case {
        const char *name;
        QByteArray content; // empty: a symbolic link to a file of the user's
    };
    const Case cases[] = {
        {"Orca's own per-application preferences",
         R"({"profiles": {"default": {"general": {"enableSpeech": false, "verbalizePunctuationStyle": 1}}}})"},
        {"our file after Orca saved preferences into it",
         R"({"writtenBy": "talvoro", "profiles": {"default": {"general": {"enableSpeech": true},)"
         R"( "pronunciations": {}, "keybindings": {}}}})"},
        {"our mark beside a key of the user's",
         R"({"writtenBy": "talvoro", "mine": 1, "profiles": {"default": {"general": {"enableSpeech": false},)"
         R"( "pronunciations": {}, "keybindings": {}}}})"},
        {"not JSON", "enableSpeech = false"},
        {"a link", QByteArray()},
    };
    for (const Case &c : cases) {
        // The folder is cleared for each case, so a file or link from the previous case cannot
        // carry over.
        QDir(orcaFolder).removeRecursively();
        QDir().mkpath(orcaFolder + QStringLiteral("/app-settings"));
        const QString target = home.filePath(QStringLiteral("mine.conf"));
        if (c.content.isEmpty()) {
            writeAll(target, R"({"writtenBy": "talvoro", "profiles": {"default": {"general": {"enableSpeech": false},)"
                             R"( "pronunciations": {}, "keybindings": {}}}})");
            ASSERT_TRUE(QFile::link(target, file.path()));
        } else {
            writeAll(file.path(), c.content);
        }
        // This snapshot proves that neither write nor remove changed what is at the path.
        const QByteArray before = readAll(file.path());
        EXPECT_FALSE(file.isOurs()) << c.name;
        EXPECT_EQ(file.write(), Outcome::ForeignFile) << c.name;
        EXPECT_EQ(file.remove(), Outcome::ForeignFile) << c.name;
        EXPECT_EQ(readAll(file.path()), before) << c.name;
        // exists() follows a link, so isSymLink also counts the link itself as still in place.
        EXPECT_TRUE(QFileInfo(file.path()).exists() || QFileInfo(file.path()).isSymLink()) << c.name;
    }
}

// Without Orca's folder, write reports NoOrca and creates nothing, not even the folder, and remove
// then finds nothing to undo.
TEST_F(OrcaFileTest, WithoutOrcasFolderNothingIsMade)
{
    EXPECT_EQ(file.write(), Outcome::NoOrca);
    EXPECT_FALSE(QFileInfo::exists(orcaFolder));
    EXPECT_EQ(file.remove(), Outcome::NothingToUndo);
}

TEST(OrcaFolder, ComesFromXdgDataHome)
{
    // The old value is put back before the expectation runs, so a failure cannot leave the changed
    // variable set for later tests.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/talvoro-data-home");
    const QString folder = OrcaAppSettingsFile::defaultOrcaFolder();
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(folder, QStringLiteral("/tmp/talvoro-data-home/orca"));
}

// Orca 49/50: a command that toggles sleep mode for the active application.
class FakeToggle : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Orca.Module")
public Q_SLOTS:
    // Records each command, with " notify" appended when notifyUser is set, and answers true only
    // for ToggleSleepMode.
    bool ExecuteCommand(const QString &command, bool notifyUser)
    {
        commands << command + (notifyUser ? QStringLiteral(" notify") : QString());
        return command == QLatin1String("ToggleSleepMode");
    }

public:
    // Filled on orcaThread as calls arrive. Tests read it only after a blocking call to the same
    // object has returned.
    QStringList commands;
};

// A private session bus and, on a thread of its own (the program's calls block), a fake Orca.
class OrcaBusTest : public OrcaFileTest {
protected:
    // A skip from SetUp skips the test body. An unused dbus-daemon leaves the test without a bus.
    void SetUp() override
    {
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        if (!bus.waitForStarted(10000))
            GTEST_SKIP() << "dbus-daemon cannot run here";
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        // The daemon's first line of output is its address, because of --print-address=1.
        address = QString::fromUtf8(bus.readLine()).trimmed();
        client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
        // The thread's event loop lets the fake Orca answer while the test thread is blocked in a
        // call to it.
        orcaThread.start();
        // The Orca folder exists, so falling back to the settings file can succeed.
        QDir().mkpath(orcaFolder);
    }
    // The thread is stopped before the object is deleted, so no call is being handled while the
    // object goes. The connections are dropped before the daemon is terminated.
    void TearDown() override
    {
        orcaThread.quit();
        orcaThread.wait();
        orcaObject.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("orca"));
        bus.terminate();
        bus.waitForFinished(5000);
    }
    // The fake is served on its own "orca" connection. The fixture owns it through orcaObject,
    // while the test keeps the raw pointer to inspect. It is moved to orcaThread before
    // registering, so its slots run there.
    void startOrca(const QString &service, const QString &path, QObject *object)
    {
        QDBusConnection orca = QDBusConnection::connectToBus(address, QStringLiteral("orca"));
        orcaObject.reset(object);
        object->moveToThread(&orcaThread);
        ASSERT_TRUE(orca.registerObject(path, object, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(orca.registerService(service));
    }
    // The remote control uses the client connection, and the fallback file is the fixture's own
    // file, so the test can check that file directly.
    LinuxOrcaSettings settings()
    {
        return LinuxOrcaSettings(OrcaRemoteControl([this] { return client; }, App), file);
    }

    QProcess bus;
    QString address;
    QDBusConnection client{QString()};
    QThread orcaThread;
    std::unique_ptr<QObject> orcaObject;
};

// With no service registered, silence falls back to the file: it reports DoneNextTime, and
// isSilenced follows the file.
TEST_F(OrcaBusTest, WithoutOrcasControllerTheFileIsUsed)
{
    LinuxOrcaSettings orca = settings();
    EXPECT_EQ(orca.silence(), Outcome::DoneNextTime);
    EXPECT_TRUE(file.isOurs());
    EXPECT_TRUE(orca.isSilenced());
    EXPECT_EQ(orca.restore(), Outcome::DoneNextTime);
    EXPECT_FALSE(orca.isSilenced());
}

// The sleep list gains this program beside gedit and later loses only it. Repeat calls report
// AlreadyDone and NothingToUndo.
TEST_F(OrcaBusTest, StoredSleepListGainsAndLosesOnlyThisProgram)
{
    auto *list = new FakeOrcaSleepList;
    list->m_apps = {QStringLiteral("gedit")};
    startOrca(QStringLiteral("org.gnome.Orca1.Service"), QStringLiteral("/org/gnome/Orca1/Service/SleepModeManager"), list);
    LinuxOrcaSettings orca = settings();
    EXPECT_FALSE(orca.isSilenced());
    EXPECT_EQ(orca.silence(), Outcome::Done);
    EXPECT_EQ(list->m_apps, (QStringList{QStringLiteral("gedit"), App}));
    EXPECT_TRUE(orca.isSilenced());
    EXPECT_EQ(orca.silence(), Outcome::AlreadyDone);
    EXPECT_FALSE(QFile::exists(file.path())) << "no file where Orca's controller answers";
    EXPECT_EQ(orca.restore(), Outcome::Done);
    EXPECT_EQ(list->m_apps, QStringList{QStringLiteral("gedit")});
    EXPECT_EQ(orca.restore(), Outcome::NothingToUndo);
}

TEST_F(OrcaBusTest, ToggledSleepIsEndedOnlyWhenThisProgramBeganIt)
{
    auto *toggle = new FakeToggle;
    startOrca(QStringLiteral("org.gnome.Orca.Service"), QStringLiteral("/org/gnome/Orca/Service/SleepModeManager"), toggle);
    LinuxOrcaSettings orca = settings();
    // Restore before any silence sends nothing, because a toggle this program did not begin must
    // not be ended by it.
    EXPECT_EQ(orca.restore(), Outcome::NothingToUndo);
    EXPECT_TRUE(toggle->commands.isEmpty());
    EXPECT_EQ(orca.silence(), Outcome::Done);
    EXPECT_EQ(orca.silence(), Outcome::AlreadyDone);
    // Two silence calls sent exactly one toggle.
    EXPECT_EQ(toggle->commands, QStringList{QStringLiteral("ToggleSleepMode")});
    EXPECT_TRUE(orca.isSilenced());
    EXPECT_EQ(orca.restore(), Outcome::Done);
    EXPECT_EQ(toggle->commands, (QStringList{QStringLiteral("ToggleSleepMode"), QStringLiteral("ToggleSleepMode")}));
    EXPECT_FALSE(orca.isSilenced());
    EXPECT_FALSE(QFile::exists(file.path()));
}

// The cut-off is sent without waiting and without Orca's announcement; a call that waits for its
// answer afterwards finds it delivered (one connection's messages arrive in order).
TEST_F(OrcaBusTest, InterruptReachesOrca49sSpeechModule)
{
    auto *speech = new FakeToggle;
    startOrca(QStringLiteral("org.gnome.Orca.Service"),
              QStringLiteral("/org/gnome/Orca/Service/SpeechAndVerbosityManager"), speech);
    OrcaRemoteControl remote([this] { return client; }, App);
    QDBusMessage flush = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Orca.Service"), QStringLiteral("/org/gnome/Orca/Service/SpeechAndVerbosityManager"),
        QStringLiteral("org.gnome.Orca.Module"), QStringLiteral("ExecuteCommand"));
    flush << QStringLiteral("Flush") << false;

    // With ToggleActive, the interrupt arrives as an ExecuteCommand InterruptSpeech with no "
    // notify" suffix, so notifyUser was false.
    remote.interruptSpeech(OrcaRemote::Api::ToggleActive);
    ASSERT_EQ(client.call(flush, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(speech->commands, (QStringList{QStringLiteral("InterruptSpeech"), QStringLiteral("Flush")}));
    remote.interruptSpeech(OrcaRemote::Api::None);
    ASSERT_EQ(client.call(flush, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    // The count of three is the two flushes plus the one interrupt, so Api::None added nothing.
    EXPECT_EQ(speech->commands.size(), 3) << "nothing is sent without a controller";
}

TEST_F(OrcaBusTest, InterruptReachesOrca51sSpeechModule)
{
    auto *speech = new FakeOrcaSpeech;
    startOrca(QStringLiteral("org.gnome.Orca1.Service"), QStringLiteral("/org/gnome/Orca1/Service/SpeechManager"), speech);
    OrcaRemoteControl remote([this] { return client; }, App);
    remote.interruptSpeech(OrcaRemote::Api::SleepList);
    QDBusMessage flush = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Orca1.Service"), QStringLiteral("/org/gnome/Orca1/Service/SpeechManager"),
        QStringLiteral("org.gnome.Orca1.SpeechManager"), QStringLiteral("InterruptSpeech"));
    // True asks Orca to announce, so the announced count of one belongs to this call alone.
    flush << true;
    ASSERT_EQ(client.call(flush, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(speech->interrupts.load(), 2);
    EXPECT_EQ(speech->announced.load(), 1) << "only the test's own call may have Orca announce it";
}

// A file of ours left from an older Orca goes too when the sleep is undone.
TEST_F(OrcaBusTest, UndoAlsoRemovesOurFileFromBefore)
{
    ASSERT_EQ(file.write(), Outcome::DoneNextTime);
    auto *list = new FakeOrcaSleepList;
    startOrca(QStringLiteral("org.gnome.Orca1.Service"), QStringLiteral("/org/gnome/Orca1/Service/SleepModeManager"), list);
    LinuxOrcaSettings orca = settings();
    // isSilenced is true although the sleep list was never given this program, so the old file
    // counts on its own.
    EXPECT_TRUE(orca.isSilenced());
    // Restore reports DoneNextTime, since what it undid was the file.
    EXPECT_EQ(orca.restore(), Outcome::DoneNextTime);
    EXPECT_FALSE(QFile::exists(file.path()));
}

} // namespace

#include "orca_settings_test.moc"
