/*
 * Checks how WindowPlacement restores a window from stored twips, saves a window's placement back
 * as twips, and fits a wanted rectangle onto a list of screen rectangles. Each fixture test gets
 * its own INI file in a temporary directory behind a ConfigStore, and the placement keeps its
 * values under FormLocation/MainForm/, the same keys the helpers read and write. The first test
 * checks the screen figures that every pixel value in the later tests rests on.
 */
#include <gtest/gtest.h>

#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include "base/ConfigStore.h"
#include "shell/WindowPlacement.h"

namespace {

// The offscreen screen: 800 x 800 pixels at 96 dpi, 15 twips to a pixel.
class WindowPlacementTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the directory, then the settings file inside it,
    // then the store over the settings, then the placement over the store. Reordering them would
    // hand one of these an object that is not yet built.
    QTemporaryDir dir;
    QSettings qsettings{dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat};
    ConfigStore config{qsettings};
    WindowPlacement placement{config, QStringLiteral("MainForm")};

    QString stored(const char *key) const
    {
        return config.value(QStringLiteral("FormLocation/MainForm/") + QLatin1String(key));
    }
    void store(const char *key, const QString &value)
    {
        config.setValue(QStringLiteral("FormLocation/MainForm/") + QLatin1String(key), value);
    }
};

TEST_F(WindowPlacementTest, ScreenIsAsTheseTestsAssume)
{
    QWidget w;
    ASSERT_EQ(w.logicalDpiX(), 96);
    ASSERT_EQ(w.logicalDpiY(), 96);
    ASSERT_EQ(w.screen()->availableGeometry(), QRect(0, 0, 800, 800));
}

// Each row stores top, left, width and height in twips, then restores them onto a window at 50,60
// sized 500x350. For example, 1500, 3000, 6000 and 4500 divide by 15 into y 100, x 200 and a size
// of 400x300. A bad value keeps only that one field of the window's own, so a good height of 4500
// still gives 300.
TEST_F(WindowPlacementTest, RestoresTwipsAndKeepsTheWindowUsableOnTheScreen)
{
    const struct {
        const char *name;
        const char *top, *left, *width, *height;
        QRect expected;
    } rows[] = {
        {"twips", "1500", "3000", "6000", "4500", {200, 100, 400, 300}},
        {"values past 16 bits keep the window's own", "40000", "-40000", "99999", "4500", {50, 60, 500, 300}},
        {"garbage keeps the window's own", "abc", "", "1e3", "4500", {50, 60, 500, 300}},
        {"sizes that are not positive keep the window's own", "1500", "3000", "-6000", "0", {200, 100, 500, 350}},
        {"off every screen comes back whole", "-30000", "30000", "6000", "4500", {400, 0, 400, 300}},
        {"larger than the screen shrinks to it", "1500", "3000", "30000", "15000", {0, 0, 800, 800}},
        {"too small to use grows", "1500", "3000", "15", "15", {200, 100, 320, 200}},
    };
    // Each row gets a fresh window, so one row's result never carries into the next. In the
    // off-screen row, y -2000 and x 2000 are pulled back to x 400 and y 0, which puts all 400
    // pixels of width on the 800-pixel screen.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        store("Top", QLatin1String(r.top));
        store("Left", QLatin1String(r.left));
        store("Width", QLatin1String(r.width));
        store("Height", QLatin1String(r.height));
        QWidget window;
        window.move(50, 60);
        window.resize(500, 350);
        placement.restore(window);
        EXPECT_EQ(QRect(window.pos(), window.size()), r.expected);
        EXPECT_FALSE(window.isMaximized());
    }
}

// Saving 200,100 at 400x300 multiplies each value by 15.
TEST_F(WindowPlacementTest, SavesTwipsThatFitSixteenBitsAndOnlyTheStateWhenMaximised)
{
    QWidget window;
    window.move(200, 100);
    window.resize(400, 300);
    placement.save(window);
    EXPECT_EQ(stored("Top"), QStringLiteral("1500"));
    EXPECT_EQ(stored("Left"), QStringLiteral("3000"));
    EXPECT_EQ(stored("Width"), QStringLiteral("6000"));
    EXPECT_EQ(stored("Height"), QStringLiteral("4500"));
    EXPECT_EQ(stored("WindowState"), QStringLiteral("0"));

    // 3000 pixels are 45000 twips: that value stays as it was.
    window.move(3000, 20);
    // x 3000 would be 45000 twips, which is beyond 16 bits, so Left keeps its old value while Top
    // becomes 20 x 15 = 300.
    placement.save(window);
    EXPECT_EQ(stored("Left"), QStringLiteral("3000"));
    EXPECT_EQ(stored("Top"), QStringLiteral("300"));

    // Maximising writes only the state. Restore then uses the last normal size before it maximises
    // the window.
    window.setWindowState(Qt::WindowMaximized);
    placement.save(window);
    EXPECT_EQ(stored("WindowState"), QStringLiteral("2"));
    EXPECT_EQ(stored("Top"), QStringLiteral("300"));

    // The next start: the last normal placement, then maximised.
    QWidget again;
    placement.restore(again);
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.size(), QSize(400, 300));
}

// A window at 3000,900 sized 800x600 overlaps the second screen most, so it is moved to x
// 1920+1280-800 = 2400 and y 1024-600 = 424. One that overlaps no screen goes onto the first, at y
// 1080-600 = 480. The 320x200 minimum size gives way to a screen smaller than it.
TEST(WindowPlacementFit, PicksTheScreenItOverlapsMostElseTheFirst)
{
    const QList<QRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        const char *name;
        QRect wanted;
        QList<QRect> screens;
        QRect expected;
    } rows[] = {
        {"whole on the first", {100, 100, 800, 600}, screens, {100, 100, 800, 600}},
        {"whole on the second", {2000, 100, 800, 600}, screens, {2000, 100, 800, 600}},
        {"mostly on the second, pulled into it", {1800, 100, 800, 600}, screens, {1920, 100, 800, 600}},
        {"past the second's right edge", {3000, 900, 800, 600}, screens, {2400, 424, 800, 600}},
        {"below every screen: the first", {500, 5000, 800, 600}, screens, {500, 480, 800, 600}},
        {"no screen known: as wanted, at least the minimum", {-10, -10, 20, 20}, {}, {-10, -10, 320, 200}},
        {"a screen smaller than the minimum", {0, 0, 100, 100}, {{0, 0, 300, 150}}, {0, 0, 300, 150}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(WindowPlacement::fitOnScreens(r.wanted, r.screens), r.expected);
    }
}

} // namespace
