// The platform adapters the shell relies on: single instance lock, C/Migemo, XTest key codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // The base folder holds the work folder, later a link to it, and is itself used as a second,
    // unrelated folder to lock.
    QTemporaryDir base;
    const QString workdir = base.filePath(QStringLiteral("work"));
    QDir().mkpath(workdir);
    // Held through a unique_ptr so that reset() further down can end the first holder in the
    // middle of the test.
    auto first = std::make_unique<SingleInstance>(workdir);
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(first->tryLock()); // asking again keeps it
    EXPECT_TRUE(first->isLocked());
    // The lock file sits in the work folder itself; comparing absolute paths keeps the check
    // independent of how the folder was spelled.
    EXPECT_EQ(QFileInfo(first->lockPath()).absolutePath(), QDir(workdir).absolutePath());

    // The trailing slash makes the path string differ, so a refusal here shows the lock is tied to
    // the folder and not to the string.
    SingleInstance second(workdir + QStringLiteral("/")); // the same folder spelled otherwise
    EXPECT_FALSE(second.tryLock());
    // The same folder reached through a link is the same lock.
    ASSERT_TRUE(QFile::link(workdir, base.filePath(QStringLiteral("alias"))));
    // Opened through the link created just above, which resolves to the work folder and so meets
    // the lock that is already held.
    SingleInstance linked(base.filePath(QStringLiteral("alias")));
    EXPECT_FALSE(linked.tryLock());

    // The parent folder is a different folder, so it gets its own lock while the work folder's is
    // still held.
    SingleInstance elsewhere(base.path());
    EXPECT_TRUE(elsewhere.tryLock());

    // Destroying the first object releases its lock; the same second object, refused earlier, then
    // succeeds, so a failed tryLock can be retried.
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

// Whatever a lock file holds, a lock that no running process has is taken over; a link in its
// place is replaced, never followed.
TEST(SingleInstanceTest, LeftOverLockFilesAreTakenOver)
{
    // The target path is never created, so a case that finds it on disk afterwards shows the lock
    // was written through the link.
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("target"));
    const struct {
        const char *name;
        QByteArray content; // written as the lock file
        bool danglingLink;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"garbage", QByteArray("\xff\xfe not a lock\n\0\x01", 16), false},
        {"another host's QLockFile", QByteArray("4242\ntalvoro\nother-host.example\n"), false},
        {"a link leading outside", QByteArray(), true},
    };
    for (const auto &c : cases) {
        QTemporaryDir work;
        // Built from the class's own FileName, so each case plants its content exactly where
        // tryLock will look.
        const QString path = QDir(work.path()).filePath(SingleInstance::FileName);
        if (c.danglingLink) {
            // The link points at a path that does not exist, so it dangles.
            ASSERT_TRUE(QFile::link(target, path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        SingleInstance instance(work.path());
        EXPECT_TRUE(instance.tryLock()) << c.name;
        EXPECT_TRUE(instance.isLocked()) << c.name;
        // After the takeover the path is no longer a link, and the check below shows the link's
        // target was never created.
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(target)) << c.name;
        // A second object must be refused, so the takeover left a lock that is really held, not
        // merely reported.
        SingleInstance second(work.path());
        EXPECT_FALSE(second.tryLock()) << c.name;
    }
}

TEST(SingleInstanceTest, LockOfACrashedProcessIsTakenOver)
{
    QTemporaryDir work;
    // A process that takes the lock and dies without releasing it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance lock(work.path());
        if (!lock.tryLock() || !lock.isLocked())
            _exit(1);
        _exit(0); // no destructor runs
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 0 means the child really had the lock; 1 means tryLock or isLocked failed in the
    // child.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The leftover file must exist, so the takeover below has to deal with a stale lock rather
    // than an empty folder.
    ASSERT_TRUE(QFile::exists(QDir(work.path()).filePath(SingleInstance::FileName)));

    SingleInstance instance(work.path());
    EXPECT_TRUE(instance.tryLock());
    EXPECT_TRUE(instance.isLocked());
}

// The folder lies below a plain file, so it cannot be created. tryLock still returns true, meaning
// the program is not refused, while isLocked reports that no lock is held.
TEST(SingleInstanceTest, FolderThatCannotBeWrittenIsNotRefused)
{
    QTemporaryDir base;
    QFile blocker(base.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance instance(base.filePath(QStringLiteral("file/work"))); // below a plain file
    EXPECT_TRUE(instance.tryLock());
    EXPECT_FALSE(instance.isLocked());
}

TEST(MigemoTest, MissingDictionaryLeavesItClosed)
{
    static_assert(!std::is_copy_constructible_v<Migemo> && !std::is_copy_assignable_v<Migemo>);
    Migemo migemo;
    // Both a missing path and an empty path fail to open, and the object stays closed, so query
    // returns nothing.
    EXPECT_FALSE(migemo.open(QStringLiteral("/nonexistent/migemo-dict")));
    EXPECT_FALSE(migemo.open(QString()));
    EXPECT_FALSE(migemo.isOpen());
    EXPECT_TRUE(migemo.query(QStringLiteral("kigou")).isEmpty());
}

TEST(MigemoTest, WorkingFolderDictionaryComesFirst)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("migemo-dict"));
    // Until a file named migemo-dict exists in the given folder, findDictionary does not return
    // that path.
    EXPECT_NE(Migemo::findDictionary(dir.path()), local);
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One dictionary line holds a reading and its word separated by a tab, written as UTF-8.
    file.write(QStringLiteral("きごう\t記号\n").toUtf8());
    file.close();
    ASSERT_EQ(Migemo::findDictionary(dir.path()), local);

    Migemo migemo;
    ASSERT_TRUE(migemo.open(local));
    EXPECT_TRUE(migemo.query(QStringLiteral("きごう")).contains(QStringLiteral("記号")));
    EXPECT_TRUE(migemo.query(QString()).isEmpty());
    // After close, query returns empty again, as it does before any open.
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
    // The empty folder has no local dictionary, so whatever path findDictionary returns must open.
    // A romaji query must then yield the kanji word.
    ASSERT_TRUE(migemo.open(Migemo::findDictionary(empty.path())));
    EXPECT_TRUE(migemo.query(QStringLiteral("kigou")).contains(QStringLiteral("記号")));
}

// Each row pairs a key code with the keysym it must map to; the codes match the key constants used
// in the terminal key tests. Codes 0, 124 (one past F12's 123) and 255 map to 0, meaning no key.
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
