/*
 * Base fixtures for the thread data tests. ThreadFixture's SetUp builds a temporary root holding a
 * "work" folder, an INI settings file, a ConfigStore on it, a BoardList parsed from a small menu
 * on Host, and a ThreadData rooted at the work folder. open then passes the fixture's FakeHttp and
 * MapSettings into ThreadData::initialize, so a test sets up m_http and m_settings before it opens
 * a thread. The remaining helpers build thread and dat addresses, generate dat text, and locate
 * board folders, logs and the index under work. ThreadSampleSuite does the same work against the
 * running sample service, with one client that connects directly and one that uses the service as
 * its proxy.
 */
#pragma once

// Shared by the thread data tests: a working folder with one board list, a table-driven download
// fake and reading settings the test sets.
#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "base/LineFile.h"
#include "base/SettingsSource.h"
#include "board/BoardList.h"
#include "board/ThreadData.h"
#include "support/FakePorts.h"
#include "support/SampleBbsSuite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Reading settings 1..29; every one not set reads "1" (off).
class MapSettings : public SettingsSource
{
public:
    // Returns the text stored under the setting's number, or "1" when the test never set that
    // number.
    QString value(Setting setting) const override { return values.value(int(setting), QStringLiteral("1")); }
    void setAll(const QString &value)
    {
        // Writes only numbers 1 through 29, and each gets the same text; any entry outside that
        // range is left as it was.
        for (int idx = 1; idx <= 29; ++idx)
            values[idx] = value;
    }
    QMap<int, QString> values;
};

class ThreadFixture : public ::testing::Test
{
protected:
    static inline const QString Host = QStringLiteral("http://bbs.example");
    // Uses a backslash as the separator between category and board name; boardDir turns it into
    // '/' when it builds a path.
    static inline const QString Folder = QStringLiteral("生活\\料理");

    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_work = m_root.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        m_qsettings = std::make_unique<QSettings>(
            m_root.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat);
        m_config = std::make_unique<ConfigStore>(*m_qsettings);
        m_boards = std::make_unique<BoardList>(*m_config, m_work);
        // The menu puts board "cook" under 生活, which matches Folder, and three boards under ニュース.
        // The ASSERT ends SetUp early if the parse fails, which leaves m_thread null.
        ASSERT_TRUE(m_boards->parseBoardMenu(
            QStringLiteral("<B>生活</B><br><A HREF=%1/cook/>料理</A><br>"
                           "<B>ニュース</B><br><A HREF=%1/headline/>ニュースheadline</A><br>"
                           "<A HREF=%1/flash/>速報HEADLINE</A><br><A HREF=%1/news/>ニュース速報</A><br>")
                .arg(Host)));
        m_thread = std::make_unique<ThreadData>(m_work);
    }

    static QString threadUrl(const QString &board, const QString &key)
    {
        return Host + QStringLiteral("/test/read.cgi/") + board + QLatin1Char('/') + key;
    }
    static QString datUrl(const QString &board, const QString &key)
    {
        return Host + QLatin1Char('/') + board + QStringLiteral("/dat/") + key + QStringLiteral(".dat");
    }
    // Message n of a generated thread file, with its line feed.
    static QString datLine(int n, const QString &title = QString())
    {
        // Fields are separated by "<>". The seconds are n % 60 padded to two digits, so datLine(3)
        // has ":03" and datLine(61) has ":01". The last field is the title, which is empty unless
        // one is passed in.
        return QStringLiteral("名無し%1<>sage<>2005/03/17(木) 12:34:%2 ID:id%1<> 本文%1 <br> 二行目 <>%3\n")
            .arg(n)
            .arg(n % 60, 2, 10, QLatin1Char('0'))
            .arg(title);
    }
    static QString datFile(int count)
    {
        // Only the first message carries the title. A count of 1 or less still produces that one
        // line.
        QString text = datLine(1, QStringLiteral("スレッド"));
        for (int n = 2; n <= count; ++n)
            text += datLine(n);
        return text;
    }

    bool open(const QString &url, int current_max, bool offline, const QString &folder = Folder)
    {
        // The result is whatever initialize returns. Every call uses the title "タイトル" and the
        // fixture's board list, download fake and settings.
        return m_thread->initialize(
            *m_boards, m_http, QStringLiteral("タイトル"), url, folder, current_max, m_settings, offline);
    }
    bool openCook(const QString &key, int current_max, bool offline)
    {
        return open(threadUrl(QStringLiteral("cook"), key), current_max, offline);
    }

    QString boardDir(const QString &folder = Folder) const
    {
        // Works on a copy because replace changes its string in place. Folder "生活\料理" becomes
        // m_work + "/生活/料理".
        QString relative = folder;
        return m_work + QLatin1Char('/') + relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    QString logPath(const QString &key, const QString &folder = Folder) const
    {
        // logPath("123") gives boardDir() + "/123.log".
        return boardDir(folder) + QLatin1Char('/') + key + QStringLiteral(".log");
    }
    QString indexPath(const QString &folder = Folder) const
    {
        return boardDir(folder) + QStringLiteral("/thread.idx");
    }
    void writeLines(const QString &path, const QStringList &lines) const
    {
        // An ASSERT in a void helper returns only from the helper. The calling test keeps running,
        // so callers that depend on the file should check HasFatalFailure.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(LineFile::writeLines(path, lines));
    }
    static QStringList readLines(const QString &path)
    {
        QStringList lines;
        // Uses EXPECT because the function returns a value. A failed read is reported along with
        // the path, and whatever was read is still returned.
        EXPECT_TRUE(LineFile::readLines(path, lines)) << path.toStdString();
        return lines;
    }
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives an empty array, so it looks the same as an empty
        // file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every file and folder under the temporary root, relative to it.
    QStringList entriesUnderRoot() const
    {
        QStringList entries;
        // Hidden and System are included so that dot files are listed too. Sorting makes the
        // result independent of the order the iterator walks the folders.
        QDirIterator it(m_root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(m_root.path()).relativeFilePath(it.next());
        entries.sort();
        return entries;
    }

    // Declared first, so it is built before the members that use its path and destroyed after
    // them.
    QTemporaryDir m_root;
    QString m_work;
    std::unique_ptr<QSettings> m_qsettings;
    std::unique_ptr<ConfigStore> m_config;
    std::unique_ptr<BoardList> m_boards;
    FakeHttp m_http;
    MapSettings m_settings;
    // Declared last, so it is destroyed first, before the board list, download fake and settings
    // that were passed to its initialize.
    std::unique_ptr<ThreadData> m_thread;
};

// Thread data against the bundled sample service: m_http asks it directly, m_proxied asks it as
// the proxy for any host (5ch, したらば).
class ThreadSampleSuite : public SampleBbsSuite
{
protected:
    void SetUp() override
    {
        SampleBbsSuite::SetUp();
        // If the sample service could not be set up, stop here so nothing below uses s_bbs.
        if (HasFatalFailure())
            return;
        m_work = m_dir.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        m_http.initialize(QStringLiteral("agent"), QString(), 10000, 10000, 10000);
        // Sends every request to the sample service's local port as a proxy, so addresses on any
        // host are answered by the service.
        m_proxied.initialize(QStringLiteral("agent"), QStringLiteral("127.0.0.1:%1").arg(s_bbs->port()), 10000, 10000,
            10000);
    }
    bool open(ThreadData &thread, HttpClient &http, const QString &url, const QString &folder)
    {
        // Every call uses the title "t", a current_max of 10 and online mode.
        return thread.initialize(m_boards, http, QStringLiteral("t"), url, folder, 10, m_settings, false);
    }
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList texts(const ThreadData &thread)
    {
        QStringList out;
        // Collects messages 1 through getMessageLoadedNum(), so the list is empty when nothing has
        // been loaded.
        for (int n = 1; n <= thread.getMessageLoadedNum(); ++n)
            out << thread.getAllReadMessage(n);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_work;
    // Depends on member order: m_dir is declared first, and each object after it uses the one
    // before, so m_qsettings, then m_config, then m_boards.
    QSettings m_qsettings { m_dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat };
    ConfigStore m_config { m_qsettings };
    BoardList m_boards { m_config, m_dir.path() };
    MapSettings m_settings;
    HttpClient m_http { m_dir.path() };
    HttpClient m_proxied { m_dir.path() };
};
