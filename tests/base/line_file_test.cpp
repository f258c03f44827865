/*
 * Exercises LineFile's reading and writing of line files in a fresh temporary folder per test:
 * reads accept CR LF, LF and CR line ends and CP932 bytes, writes produce CP932 with CR LF after
 * each line, and rewrites replace the file whole. The fixture writes raw bytes to set up inputs
 * and reads raw bytes to check outputs, so results are compared as exact file contents rather than
 * by going through LineFile twice. Later tests cover failures: missing files, missing or
 * unwritable folders, a folder at the target name, and symbolic links at the target name.
 */
#include "base/Cp932.h"
#include "base/LineFile.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

class LineFileTest : public ::testing::Test
{
protected:
    // Names are relative to this test's own temporary folder, which is removed along with the
    // fixture.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        // ASSERT inside a void helper only returns from the helper; the calling test carries on
        // and its later checks then fail on the missing content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readBytes(const QString &name) const
    {
        QFile file(path(name));
        // A missing or unreadable file gives an empty array, so checks compare against empty
        // rather than stopping.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(LineFileTest, ReadsEveryKindOfLineEnd)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    };
    // Each row writes a file under its own name, so one row's bytes cannot leak into the next
    // row's read.
    const Case cases[] = {
        { "crlf", "a\r\nb\r\n", { "a", "b" } },
        { "lf", "a\nb\n", { "a", "b" } },
        { "cr", "a\rb\r", { "a", "b" } },
        { "mixed", "a\r\n\nb\rc", { "a", "", "b", "c" } },
        { "no_final_end", "a\r\nb", { "a", "b" } },
        { "empty_lines", "\r\n\r\n", { "", "" } },
        { "empty_file", "", {} },
        { "cp932", "\x82\xa0,\x81\x60\r\n", { QString::fromUtf8("あ,～") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.name, c.bytes);
        // The list starts non-empty to show that readLines replaces its contents instead of
        // appending to them.
        QStringList lines { "stale" };
        EXPECT_TRUE(LineFile::readLines(path(c.name), lines));
        EXPECT_EQ(lines, c.lines);
    }
    bool ok = false;
    // readText gives the mixed file back with each of its line ends turned into CR LF and one more
    // added after the final line, which had none.
    EXPECT_EQ(LineFile::readText(path("mixed"), &ok), "a\r\n\r\nb\r\nc\r\n");
    EXPECT_TRUE(ok);
}

TEST_F(LineFileTest, MissingFileReadsAsFailure)
{
    QStringList lines { "stale" };
    EXPECT_FALSE(LineFile::readLines(path("missing"), lines));
    // readLines clears the list even when it fails, so the stale entry does not survive.
    EXPECT_TRUE(lines.isEmpty());
    bool ok = true;
    // On failure readText reports through ok and returns a null string.
    EXPECT_EQ(LineFile::readText(path("missing"), &ok), QString());
    EXPECT_FALSE(ok);
}

TEST_F(LineFileTest, WritesCp932WithCrLfAndReadsItBack)
{
    const QStringList lines { QString::fromUtf8("名無しさん,sage,～"), "", "abc" };
    ASSERT_TRUE(LineFile::writeLines(path("t.log"), lines));
    // The expected bytes join the lines with CR LF, add one after the last, then encode as CP932,
    // so the empty middle line appears as a bare CR LF.
    EXPECT_EQ(readBytes("t.log"), Cp932::encode(lines.join("\r\n") + "\r\n"));
    QStringList back;
    ASSERT_TRUE(LineFile::readLines(path("t.log"), back));
    EXPECT_EQ(back, lines);

    ASSERT_TRUE(LineFile::writeLines(path("t.log"), { "new" }));
    EXPECT_EQ(readBytes("t.log"), QByteArray("new\r\n"));
    // An empty list writes a zero-byte file, not one holding a lone CR LF.
    ASSERT_TRUE(LineFile::writeLines(path("t.log"), {}));
    EXPECT_EQ(readBytes("t.log"), QByteArray());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "t.log" }); // no temporary left
}

// Both kinds of rewrite make the file when it is missing and replace it when it exists, and a
// reader that opened the old file keeps reading the old bytes.
TEST_F(LineFileTest, RewritesReplaceTheWholeFile)
{
    // Both sync modes are run through the same checks, including the missing-file and
    // existing-file cases.
    for (const LineFile::Sync sync : { LineFile::Sync::Durable, LineFile::Sync::Cached }) {
        SCOPED_TRACE(sync == LineFile::Sync::Durable ? "durable" : "cached");
        QFile::remove(path("board.list"));
        ASSERT_TRUE(LineFile::writeText(path("board.list"), QString::fromUtf8("1\r\n板\r\n"), sync));
        EXPECT_EQ(readBytes("board.list"), Cp932::encode(QString::fromUtf8("1\r\n板\r\n")));

        QFile old(path("board.list"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        ASSERT_TRUE(LineFile::writeText(path("board.list"), "2\r\n", sync));
        EXPECT_EQ(readBytes("board.list"), QByteArray("2\r\n"));
        // The handle opened before the rewrite still reads the old bytes, which holds only if the
        // rewrite puts a new file at the name instead of truncating the opened one.
        EXPECT_EQ(old.readAll(), Cp932::encode(QString::fromUtf8("1\r\n板\r\n")));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "board.list" });
    }
}

TEST_F(LineFileTest, AppendAddsLinesAndCreatesTheFile)
{
    ASSERT_TRUE(LineFile::appendLines(path("a.list"), { "one" }));
    ASSERT_TRUE(LineFile::appendLines(path("a.list"), { "two", "three" }));
    EXPECT_EQ(readBytes("a.list"), QByteArray("one\r\ntwo\r\nthree\r\n"));
    // Append creates a missing file but not a missing folder, so a path into a folder that does
    // not exist fails.
    EXPECT_FALSE(LineFile::appendLines(path("gone/a.list"), { "x" }));
}

TEST_F(LineFileTest, FailedRewriteLeavesTheOldFileWhole)
{
    // Rewriting into a folder that does not exist fails rather than creating the folder.
    EXPECT_FALSE(LineFile::writeLines(path("keep/thread.list"), {})); // folder does not exist yet
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("keep"));
    ASSERT_TRUE(LineFile::writeLines(path("keep/thread.list"), { "old1", "old2" }));

    // Root bypasses permission bits, so the read-only folder step only runs for other users.
    if (::geteuid() != 0) {
        // A folder where no new file may be made: the rewrite cannot start.
        ASSERT_TRUE(QFile::setPermissions(path("keep"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_FALSE(LineFile::writeLines(path("keep/thread.list"), { "new" }));
        // Write permission is given back before checking, so the old file can be read and
        // QTemporaryDir can remove the folder afterwards.
        QFile::setPermissions(
            path("keep"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(readBytes("keep/thread.list"), QByteArray("old1\r\nold2\r\n"));
    }

    // Root ignores folder permissions; a target that is a folder cannot be replaced either way.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("keep/sub.list/inner"));
    // The name sub.list is now a non-empty folder; a rewrite at that name in either mode must fail
    // and leave the file inside it as it was.
    ASSERT_TRUE(LineFile::writeLines(path("keep/sub.list/inner/x"), { "old" }));
    for (const LineFile::Sync sync : { LineFile::Sync::Durable, LineFile::Sync::Cached })
        EXPECT_FALSE(LineFile::writeLines(path("keep/sub.list"), { "new" }, sync));
    EXPECT_EQ(readBytes("keep/sub.list/inner/x"), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(path("keep")).entryList(QDir::Files), QStringList { "thread.list" }); // no temporary left
}

// A link at the file's name (which may lead out of the working folder) is replaced by a
// rewrite and refused by an append; what it leads to is never touched.
TEST_F(LineFileTest, WritesNeverGoThroughALinkAtTheName)
{
    QTemporaryDir outside;
    const QString target = outside.filePath("target.log");
    for (const LineFile::Sync sync : { LineFile::Sync::Durable, LineFile::Sync::Cached }) {
        SCOPED_TRACE(sync == LineFile::Sync::Durable ? "durable" : "cached");
        QFile::remove(path("1234567890.log"));
        QFile::remove(target);
        {
            QFile out(target);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("user's own\n");
        }
        // The log's name becomes a symbolic link to a file outside the working folder.
        ASSERT_TRUE(QFile::link(target, path("1234567890.log")));
        // Append refuses the link outright, while the rewrite below replaces the link itself with
        // a regular file.
        EXPECT_FALSE(LineFile::appendLines(path("1234567890.log"), { "x" }));
        ASSERT_TRUE(LineFile::writeLines(path("1234567890.log"), { "new" }, sync));
        EXPECT_FALSE(QFileInfo(path("1234567890.log")).isSymLink());
        EXPECT_EQ(readBytes("1234567890.log"), QByteArray("new\r\n"));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // The outside file keeps its bytes, so neither the refused append nor the rewrite wrote
        // through the link.
        EXPECT_EQ(out.readAll(), QByteArray("user's own\n"));
    }

    // A link that leads nowhere: an append creates nothing where it points.
    ASSERT_TRUE(QFile::link(outside.filePath("made.list"), path("bookmark.list")));
    // Even an empty append through a dangling link fails, and it must not create the file the link
    // names.
    EXPECT_FALSE(LineFile::appendLines(path("bookmark.list"), {}));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("made.list")));
}

} // namespace
