#include "base/WorkFolder.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class WorkFolderTest : public ::testing::Test
{
protected:
    QString work(const QString &name) const { return m_work.filePath(name); }
    QString out(const QString &name) const { return m_outside.filePath(name); }
    QStringList outsideEntries() const
    {
        return QDir(m_outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_work;
    QTemporaryDir m_outside;
};

// A board folder that is a link to a folder elsewhere: nothing is made, written or deleted there.
TEST_F(WorkFolderTest, NothingHappensBelowAFolderLinkedOutside)
{
    const WorkFolder folder(m_work.path());
    ASSERT_TRUE(QDir(m_work.path()).mkdir("cat"));
    ASSERT_TRUE(QFile::link(m_outside.path(), work("cat/board")));
    ASSERT_TRUE(QDir(m_outside.path()).mkdir("keep"));
    {
        QFile kept(out("1234567890.log"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    }

    EXPECT_FALSE(folder.holds(work("cat/board/thread.idx")));
    EXPECT_FALSE(folder.makeFolder(work("cat/board")));
    EXPECT_FALSE(folder.makeFolder(work("cat/board/sub")));
    for (const LineFile::Sync sync : { LineFile::Sync::Durable, LineFile::Sync::Cached }) {
        EXPECT_FALSE(folder.writeLines(work("cat/board/thread.list"), { "1,a,1" }, sync));
        EXPECT_FALSE(folder.writeBytes(work("cat/board/html.txt"), "x", sync));
    }
    EXPECT_FALSE(folder.appendLines(work("cat/board/thread.idx"), {}));
    EXPECT_FALSE(folder.removeFile(work("cat/board/1234567890.log")));
    EXPECT_EQ(outsideEntries(), (QStringList { "1234567890.log", "keep" }));
}

// The working folder itself may be a link; files and folders below it are written as usual,
// and a link inside that stays inside is followed.
TEST_F(WorkFolderTest, WorkingFolderThatIsALinkIsWritten)
{
    ASSERT_TRUE(QFile::link(m_work.path(), out("talvoro")));
    const WorkFolder folder(out("talvoro"));
    ASSERT_TRUE(folder.makeFolder(out("talvoro/cat/board")));
    EXPECT_TRUE(QFileInfo(work("cat/board")).isDir());
    EXPECT_TRUE(folder.writeLines(out("talvoro/cat/board/thread.idx"), { "1,2" }));
    EXPECT_TRUE(folder.appendLines(out("talvoro/bookmark.list"), { "a,b" }));
    EXPECT_TRUE(QFileInfo(work("bookmark.list")).isFile());
    ASSERT_TRUE(QFile::link(work("cat"), work("alias")));
    EXPECT_TRUE(folder.writeLines(out("talvoro/alias/board/thread.list"), {}));
    EXPECT_TRUE(QFileInfo(work("cat/board/thread.list")).isFile());
    EXPECT_TRUE(folder.removeFile(out("talvoro/cat/board/thread.list")));
    EXPECT_TRUE(folder.canWrite());
    EXPECT_FALSE(folder.makeFolder(out("elsewhere")));
    EXPECT_FALSE(folder.makeFolder(out("talvoro/../elsewhere")));
    EXPECT_TRUE(folder.makeFolder(out("talvoro/..cat/..board"))); // names that merely begin with ".."
    EXPECT_TRUE(QFileInfo(work("..cat/..board")).isDir());
    EXPECT_FALSE(folder.holds(out("talvoro")));
}

// A link at a file's own name inside the working folder: a rewrite or an append replaces it with
// a file of the folder's own, and a deletion removes the link; what it leads to is left alone.
TEST_F(WorkFolderTest, LinksAtAFileNameAreReplacedNotFollowed)
{
    const WorkFolder folder(m_work.path());
    {
        QFile target(out("idx"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("mine\n");
    }
    ASSERT_TRUE(QFile::link(out("idx"), work("thread.idx")));
    ASSERT_TRUE(QFile::link(out("gone.list"), work("bookmark.list")));
    ASSERT_TRUE(QFile::link(out("idx"), work("bookmark_ita.list")));
    ASSERT_TRUE(QFile::link(out("idx"), work("old.list")));
    EXPECT_TRUE(folder.appendLines(work("bookmark.list"), { "a,b" }));
    EXPECT_TRUE(folder.appendLines(work("bookmark_ita.list"), { "c,d" }));
    EXPECT_TRUE(folder.removeFile(work("old.list")));
    for (const char *name : { "bookmark.list", "bookmark_ita.list" })
        EXPECT_FALSE(QFileInfo(work(name)).isSymLink()) << name;
    QFile added(work("bookmark_ita.list"));
    ASSERT_TRUE(added.open(QIODevice::ReadOnly));
    EXPECT_EQ(added.readAll(), QByteArray("mine\nc,d\r\n"));
    EXPECT_TRUE(QFileInfo::exists(work("bookmark.list")));
    EXPECT_FALSE(QFileInfo::exists(work("old.list")));
    EXPECT_TRUE(folder.writeLines(work("thread.idx"), { "1,1" }));
    EXPECT_FALSE(QFileInfo(work("thread.idx")).isSymLink());
    QFile target(out("idx"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("mine\n"));
    EXPECT_EQ(outsideEntries(), QStringList { "idx" });
}

// As root, permissions stop nothing; a working folder that is a file (or lies below one) stops
// every write for anyone.
TEST_F(WorkFolderTest, CanWriteTellsAFolderThatTakesNoFiles)
{
    EXPECT_TRUE(WorkFolder(m_work.path()).canWrite());
    {
        QFile file(work("plain"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(WorkFolder(work("plain")).canWrite());
    EXPECT_FALSE(WorkFolder(work("plain/talvoro")).canWrite());
    EXPECT_FALSE(WorkFolder(QStringLiteral("/proc/self")).canWrite());
    EXPECT_FALSE(WorkFolder(work("plain/talvoro")).makeFolder(work("plain/talvoro/cat")));
}

} // namespace
