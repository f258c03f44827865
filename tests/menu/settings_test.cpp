/*
 * These tests check UserSettings over a ConfigStore that wraps an INI-format QSettings in a
 * temporary folder. Each setting is stored under "Config/Setting" plus its index, from 1 to Count.
 * initialize fills unstored entries with defaults without writing them, and setValue writes each
 * change straight to the store. Indexes outside 1..Count read as "1" and are never stored.
 */
#include "base/ConfigStore.h"
#include "menu/UserSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class SettingsTest : public ::testing::Test
{
protected:
    // Every test gets a new folder and a new file, so no stored value carries over between tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_qsettings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
        m_store = std::make_unique<ConfigStore>(*m_qsettings);
    }

    QString iniPath() const { return m_dir.filePath(QStringLiteral("talvoro.conf")); }

    // What another process would read from the file right now.
    QString storedOnDisk(const QString &key) const
    {
        // Reads through a separate QSettings on the same file, not through m_qsettings.
        QSettings fresh(iniPath(), QSettings::IniFormat);
        return fresh.value(key).toString();
    }

    // Declared before the settings objects, so it is destroyed after them, since members are
    // destroyed in reverse order.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_qsettings;
    std::unique_ptr<ConfigStore> m_store;
};

TEST_F(SettingsTest, EmptyStoreGivesEveryDefault)
{
    // Written out here, independent of the defaults text, so a shifted element shows.
    const char *const expected[UserSettings::Count + 1]
        = { nullptr, "10", "6", "5", "1", "1", "1", "1", "1", "1", "0", "1", "0", "1", "0", "0", "", "0", "0",
              "0", "1", "1", "2", "1", "0", "0", "1", "11", "0", "0", "0" };

    UserSettings settings(*m_store);
    // On an empty store, initialize returns an empty result.
    EXPECT_TRUE(settings.initialize().isEmpty());
    for (int idx = 1; idx <= UserSettings::Count; ++idx)
        EXPECT_EQ(settings.value(Setting(idx)), QString::fromLatin1(expected[idx])) << "setting " << idx;
    EXPECT_EQ(settings.value(Setting::ProxyAddress), QString());
    EXPECT_EQ(settings.value(Setting::FontSize), QStringLiteral("11"));
    // Loading reads only; nothing is written.
    EXPECT_TRUE(m_qsettings->allKeys().isEmpty());
}

TEST_F(SettingsTest, StoredValuesWinAndAnExistingEmptyValueStaysEmpty)
{
    m_store->setValue(QStringLiteral("Config/Setting1"), QStringLiteral("3"));
    // A stored empty value is kept as it is, not replaced by its default of "1".
    m_store->setValue(QStringLiteral("Config/Setting13"), QString());
    m_store->setValue(QStringLiteral("Config/Setting16"), QStringLiteral("proxy.example:8080"));
    // A key outside the "SettingN" pattern is ignored.
    m_store->setValue(QStringLiteral("Config/Other"), QStringLiteral("9"));

    UserSettings settings(*m_store);
    settings.initialize();
    EXPECT_EQ(settings.value(Setting::VolumeLevel), QStringLiteral("3"));
    EXPECT_EQ(settings.value(Setting::SpeechEngine), QString());
    EXPECT_EQ(settings.value(Setting::ProxyAddress), QStringLiteral("proxy.example:8080"));
    // Setting 2 is not stored, so it keeps its default of "6".
    EXPECT_EQ(settings.value(Setting::SpeedLevel), QStringLiteral("6"));
    // A file from before the kanji reading setting: it reads as automatic.
    EXPECT_EQ(settings.value(Setting::KanjiReading), QStringLiteral("0"));
}

TEST_F(SettingsTest, SetWritesThroughAtOnce)
{
    UserSettings settings(*m_store);
    settings.initialize();

    settings.setValue(Setting::VolumeLevel, QStringLiteral("10"));
    settings.setValue(Setting::ReadName, QStringLiteral("0"));
    settings.setValue(Setting::ColorScheme, QStringLiteral("1"));

    EXPECT_EQ(settings.value(Setting::ReadName), QStringLiteral("0"));
    // Settings 1, 4 and 29 are the volume, name reading and color scheme entries set above.
    EXPECT_EQ(storedOnDisk(QStringLiteral("Config/Setting1")), QStringLiteral("10"));
    EXPECT_EQ(storedOnDisk(QStringLiteral("Config/Setting4")), QStringLiteral("0"));
    EXPECT_EQ(storedOnDisk(QStringLiteral("Config/Setting29")), QStringLiteral("1"));

    // A new run loads what was written.
    UserSettings next(*m_store);
    next.initialize();
    EXPECT_EQ(next.value(Setting::ReadName), QStringLiteral("0"));
    EXPECT_EQ(next.value(Setting::ColorScheme), QStringLiteral("1"));
}

TEST_F(SettingsTest, IndexesOutsideTheTableAreHarmless)
{
    UserSettings settings(*m_store);
    settings.initialize();
    // Index 31 is one past Count (30). Reads give "1" and writes are dropped, so the store stays
    // empty and real settings keep their defaults.
    for (int idx : { -1, 0, 31, 1000 }) {
        EXPECT_EQ(settings.value(Setting(idx)), QStringLiteral("1")) << idx;
        EXPECT_EQ(settings.intValue(Setting(idx)), 1) << idx;
        settings.setValue(Setting(idx), QStringLiteral("x"));
    }
    EXPECT_TRUE(m_qsettings->allKeys().isEmpty());
    EXPECT_EQ(settings.value(Setting::VolumeLevel), QStringLiteral("10"));
    EXPECT_EQ(settings.value(Setting::ColorScheme), QStringLiteral("0"));
}

TEST_F(SettingsTest, GetIntReadsNumbersAndGivesZeroForAnythingElse)
{
    // Surrounding spaces and a sign are accepted. Trailing letters, a decimal point, a value
    // beyond the int range, full-width digits and an empty string all give 0.
    const struct {
        const char *stored;
        int expected;
    } cases[] = {
        { "10", 10 },
        { "0", 0 },
        { "-3", -3 },
        { " 7 ", 7 },
        { "", 0 },
        { "abc", 0 },
        { "12abc", 0 },
        { "3.5", 0 },
        { "99999999999", 0 },
        { "１２", 0 },
    };
    UserSettings settings(*m_store);
    settings.initialize();
    for (const auto &c : cases) {
        settings.setValue(Setting::FontSize, QString::fromUtf8(c.stored));
        EXPECT_EQ(settings.intValue(Setting::FontSize), c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, GarbageInTheStoreIsKeptAsText)
{
    // A stored value that is not a number is returned as text, while intValue gives 0.
    m_store->setValue(QStringLiteral("Config/Setting1"), QStringLiteral("abc"));
    UserSettings settings(*m_store);
    settings.initialize();
    EXPECT_EQ(settings.value(Setting::VolumeLevel), QStringLiteral("abc"));
    EXPECT_EQ(settings.intValue(Setting::VolumeLevel), 0);
}

} // namespace
