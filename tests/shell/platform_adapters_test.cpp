// The platform adapters the shell relies on: single instance lock, C/Migemo, XTest key codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <type_traits>

#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Migemo.h"
#include "platform/SingleInstance.h"
#include "platform/XTestKeySynth.h"

TEST(SingleInstanceTest, SecondInstanceOfTheSameFolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir locks;
    const QString workdir = locks.filePath(QStringLiteral("work"));
    QDir().mkpath(workdir);
    auto first = std::make_unique<SingleInstance>(workdir, locks.path());
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(first->tryLock()); // asking again keeps it
    EXPECT_TRUE(QFileInfo::exists(first->lockPath()));
    EXPECT_EQ(QFileInfo(first->lockPath()).dir().absolutePath(), QDir(locks.path()).absolutePath());

    SingleInstance second(workdir + QStringLiteral("/"), locks.path()); // the same folder spelled otherwise
    EXPECT_EQ(second.lockPath(), first->lockPath());
    EXPECT_FALSE(second.tryLock());

    SingleInstance elsewhere(locks.filePath(QStringLiteral("other")), locks.path());
    EXPECT_TRUE(elsewhere.tryLock());

    first.reset();
    EXPECT_TRUE(second.tryLock());
}

TEST(SingleInstanceTest, LockOfACrashedProcessIsTakenOver)
{
    QTemporaryDir locks;
    const QString path = QDir(locks.path()).filePath(SingleInstance::lockName(locks.path()));
    // A process that takes the lock and dies without releasing it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(path);
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(path));

    SingleInstance instance(locks.path(), locks.path());
    EXPECT_TRUE(instance.tryLock());
}

TEST(MigemoTest, MissingDictionaryLeavesItClosed)
{
    static_assert(!std::is_copy_constructible_v<Migemo> && !std::is_copy_assignable_v<Migemo>);
    Migemo migemo;
    EXPECT_FALSE(migemo.open(QStringLiteral("/nonexistent/migemo-dict")));
    EXPECT_FALSE(migemo.open(QString()));
    EXPECT_FALSE(migemo.isOpen());
    EXPECT_TRUE(migemo.query(QStringLiteral("kigou")).isEmpty());
}

TEST(MigemoTest, WorkingFolderDictionaryComesFirst)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("migemo-dict"));
    EXPECT_NE(Migemo::findDictionary(dir.path()), local);
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("きごう\t記号\n").toUtf8());
    file.close();
    ASSERT_EQ(Migemo::findDictionary(dir.path()), local);

    Migemo migemo;
    ASSERT_TRUE(migemo.open(local));
    EXPECT_TRUE(migemo.query(QStringLiteral("きごう")).contains(QStringLiteral("記号")));
    EXPECT_TRUE(migemo.query(QString()).isEmpty());
    migemo.close();
    EXPECT_FALSE(migemo.isOpen());
    EXPECT_TRUE(migemo.query(QStringLiteral("きごう")).isEmpty());
}

TEST(MigemoTest, SystemDictionaryAnswersTheStartupProbe)
{
    if (!QFileInfo::exists(Migemo::SystemDictionary))
        GTEST_SKIP() << "cmigemo dictionary not installed";
    QTemporaryDir empty;
    Migemo migemo;
    ASSERT_TRUE(migemo.open(Migemo::findDictionary(empty.path())));
    EXPECT_TRUE(migemo.query(QStringLiteral("kigou")).contains(QStringLiteral("記号")));
}

TEST(XTestKeySynthTest, MapsTheTableKeysToKeysyms)
{
    const struct {
        int vk;
        unsigned long sym;
    } rows[] = {
        { 65, XK_a },
        { 90, XK_z },
        { 48, XK_0 },
        { 57, XK_9 },
        { 112, XK_F1 },
        { 123, XK_F12 },
        { 17, XK_Control_L },
        { 16, XK_Shift_L },
        { 18, XK_Alt_L },
        { 19, XK_Pause },
        { 37, XK_Left },
        { 38, XK_Up },
        { 39, XK_Right },
        { 40, XK_Down },
        { 13, XK_Return },
        { 27, XK_Escape },
        { 9, XK_Tab },
        { 32, XK_space },
        { 33, XK_Page_Up },
        { 34, XK_Page_Down },
        { 36, XK_Home },
        { 35, XK_End },
        { 0, 0 },
        { 124, 0 },
        { 255, 0 },
    };
    for (const auto &r : rows)
        EXPECT_EQ(XTestKeySynth::keysymForVk(r.vk), r.sym) << r.vk;
}
