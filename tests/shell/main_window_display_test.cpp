// What the main window shows: numbered list, tree highlight, counters, colours, fonts and
// layout, the message box over the list while reading, focus, and screenshots to look at.
#include "MainWindowE2E.h"

#include <QDir>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "menu/UserSettings.h"
#include "shell/BoardTree.h"
#include "shell/CounterBar.h"

namespace {

// Fixture for display tests: it reuses the program start, key and settle helpers of MainWindowE2E
// and adds shortcuts to the main form's widgets plus a writer for large board lists.
class MainWindowDisplay : public MainWindowE2E {
protected:
    // A board list of `count` categories named by `name(i)`, one board each.
    void writeCategories(int count, const std::function<QString(int)> &name)
    {
        QStringList lines{QString::number(count)};
        for (int i = 1; i <= count; ++i)
            lines << name(i);
        lines << QString::number(count);
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("%1,http://127.0.0.1:1/b%1/,板%1").arg(i);
        LineFile::writeLines(work.filePath(QStringLiteral("board.list")), lines);
    }

    void storeSetting(const char *key, const QString &value)
    {
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("talvoro"),
                         QStringLiteral("talvoro"));
        stored.setValue(QLatin1String("Config/") + QLatin1String(key), value);
        stored.sync();
    }

    MainForm *form() const { return app->mainForm(); }
    // findChild gives the first descendant of the type, or null if there is none, so each getter
    // expects the form to hold a single widget of that kind.
    QListWidget *list() const { return form()->findChild<QListWidget *>(); }
    QPlainTextEdit *messageBox() const { return form()->findChild<QPlainTextEdit *>(); }
    BoardTree *tree() const { return form()->findChild<BoardTree *>(); }

    // The category menu of the board list written before the start.
    void openCategories()
    {
        // jumpCategory opens the category menu from any menu. settle lets the transcript engine's
        // events run before the test reads the list.
        app->voiceMenu()->jumpCategory();
        settle();
    }
};

QString leading(const QString &line)
{
    int n = 0;
    while (n < line.size() && line[n] == QLatin1Char(' '))
        ++n;
    return QString::number(n);
}

// Numbers are right-aligned with at least one leading space, whatever the count of items.
TEST_F(MainWindowDisplay, ListNumbersAreRightAligned)
{
    struct Case {
        int count;
        QList<std::pair<int, int>> rowSpaces; // row (1-based) → leading spaces
    };
    // The number field is one character wider than the digits of the item count. With 12 items the
    // field is 3 wide, so row 1 gets two spaces and row 10 gets one. With 100 items row 1 gets
    // three.
    const Case cases[] = {
        {9, {{1, 1}, {9, 1}}},
        {12, {{1, 2}, {9, 2}, {10, 1}, {12, 1}}},
        {99, {{1, 2}, {10, 1}, {99, 1}}},
        {100, {{1, 3}, {10, 2}, {100, 1}}},
    };
    for (const Case &c : cases) {
        writeCategories(c.count, [](int i) { return QStringLiteral("分類%1").arg(i); });
        startApp();
        openCategories();
        const QStringList lines = form()->listLines();
        ASSERT_EQ(lines.size(), c.count);
        for (const auto &[row, spaces] : c.rowSpaces) {
            EXPECT_EQ(leading(lines[row - 1]), QString::number(spaces)) << c.count << " items, row " << row;
            EXPECT_EQ(lines[row - 1].mid(spaces), QStringLiteral("%1.　分類%1").arg(row));
        }
        // Destroys the program so the next case's startApp reads the board.list that
        // writeCategories just rewrote.
        app.reset();
    }
}

TEST_F(MainWindowDisplay, TreeHighlightsTheCategoryThenTheBoardAndRepeatsNothing)
{
    startApp();
    VoiceMenu *menu = app->voiceMenu();
    openCategories();
    // Item 2 of the category menu is the second category from SetUp.
    menu->select(2, true); // 趣味
    form()->updateTree();
    QTreeWidgetItem *news = tree()->topLevelItem(0);
    QTreeWidgetItem *hobby = tree()->topLevelItem(1);
    // Category keys are "c" plus the 1-based category number. Board keys, as the next key shows,
    // are "b<category>_<board>".
    EXPECT_EQ(BoardTree::key(hobby), QStringLiteral("c2"));
    EXPECT_TRUE(hobby->isSelected());
    EXPECT_EQ(hobby->background(0).color(), QColor(Qt::yellow));
    EXPECT_FALSE(news->isSelected());

    menu->enter(); // the boards of 趣味, the second board chosen
    menu->select(2, true);
    form()->updateTree();
    QTreeWidgetItem *fish = hobby->child(1);
    EXPECT_EQ(BoardTree::key(fish), QStringLiteral("b2_2"));
    EXPECT_TRUE(fish->isSelected());
    EXPECT_EQ(fish->background(0).color(), QColor(Qt::yellow));
    EXPECT_FALSE(hobby->child(0)->isSelected());
    EXPECT_NE(hobby->background(0).color(), QColor(Qt::yellow)); // the category is back to window colour
    EXPECT_TRUE(hobby->isExpanded()); // the selected board is shown

    // The same category and board again: nothing is touched.
    fish->setBackground(0, QBrush(Qt::red));
    form()->updateTree();
    EXPECT_EQ(fish->background(0).color(), QColor(Qt::red));

    menu->goMain();
    form()->updateTree();
    EXPECT_FALSE(hobby->isSelected());
    EXPECT_FALSE(hobby->isExpanded());
    EXPECT_EQ(fish->background(0).color(), QColor(Qt::red)); // boards of other categories are left
    // Every category and board item keeps an icon, whatever its selection.
    EXPECT_FALSE(tree()->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(fish->icon(0).isNull());
}

TEST_F(MainWindowDisplay, CountersShowIndexTotalAndGrowPastFourDigits)
{
    // 10000 categories make five-digit counters, one digit past four.
    writeCategories(10000, [](int i) { return QStringLiteral("分類%1").arg(i); });
    startApp();
    openCategories();
    // The cursor starts above item 1, so Up wraps to item 10000.
    key(Qt::Key_Up); // wraps to the last item
    const CounterBar *bar = form()->counterBar();
    EXPECT_EQ(bar->totalValue(), 10000);
    // checkOverflow is true when a value has more digits than the display holds. The value each
    // display shows must fit.
    for (const QLCDNumber *lcd : bar->findChildren<QLCDNumber *>()) // a counter too short shows the old number
        EXPECT_FALSE(lcd->checkOverflow(lcd->intValue())) << lcd->intValue();
    EXPECT_EQ(bar->currentValue(), app->voiceMenu()->getIndex());
    EXPECT_EQ(bar->currentCaption(), QStringLiteral("選択"));
    EXPECT_EQ(bar->totalCaption(), QStringLiteral("ﾄｰﾀﾙ"));
    // The third argument switches to the reading captions, and the total then shows the second
    // argument.
    form()->updateCounters(12, 345, true);
    EXPECT_EQ(bar->currentCaption(), QStringLiteral("読上"));
    EXPECT_EQ(bar->totalCaption(), QStringLiteral("DL済"));
    EXPECT_EQ(bar->totalValue(), 345);
}

// A key step in a long menu changes the selected row only; the lines stay as they were.
TEST_F(MainWindowDisplay, KeyStepInAHugeMenuKeepsTheLines)
{
    const QString longText(5000, QChar(0x3042));
    // Categories 1, 1001, …, 9001 get the 5000-character name. Row index 1000 below is category
    // 1001.
    writeCategories(10000, [&](int i) { return i % 1000 == 1 ? longText : QStringLiteral("分類%1").arg(i); });
    startApp();
    openCategories();
    ASSERT_EQ(list()->count(), 10000);
    EXPECT_TRUE(list()->uniformItemSizes());
    const QListWidgetItem *first = list()->item(0);
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Down);
    // The same first item pointer means the list was not rebuilt by the key steps.
    EXPECT_EQ(list()->item(0), first);
    // currentRow is 0-based while the menu index is 1-based.
    EXPECT_EQ(list()->currentRow(), app->voiceMenu()->getIndex() - 1);
    // 5000 + 8 is the name plus a six-wide number field ("  1001"), the dot and the full-width
    // space, for 10000 items.
    EXPECT_EQ(list()->item(1000)->text().size(), 5000 + 8);
}

TEST_F(MainWindowDisplay, ColourSchemesAndTheirRestoreAtExit)
{
    // Kept so the palette after restoreSystemColors can be compared with the one before the test.
    const QPalette before = QApplication::palette();
    struct Case {
        QString scheme;
        QColor base, text, highlight, highlightedText;
    };
    // Scheme "1" is the dark low-vision scheme and "0" the standard one. A value that is neither,
    // such as "x", gets the standard colours.
    const Case cases[] = {
        {QStringLiteral("1"), QColor(0, 0, 128), Qt::white, QColor(0, 0, 255), QColor(255, 255, 0)},
        {QStringLiteral("0"), Qt::white, Qt::black, QColor(192, 240, 255), Qt::black},
        {QStringLiteral("x"), Qt::white, Qt::black, QColor(192, 240, 255), Qt::black},
    };
    startApp();
    for (const Case &c : cases) {
        app->settings()->setValue(Setting::ColorScheme, c.scheme);
        form()->switchColor();
        QCoreApplication::processEvents(); // the application palette reaches the widgets
        for (QWidget *w : {static_cast<QWidget *>(list()), static_cast<QWidget *>(messageBox())}) {
            EXPECT_EQ(w->palette().color(QPalette::Base), c.base) << c.scheme.toStdString();
            EXPECT_EQ(w->palette().color(QPalette::Text), c.text) << c.scheme.toStdString();
            // The selection is the application's, seen by the list too.
            EXPECT_EQ(w->palette().color(QPalette::Inactive, QPalette::Highlight), c.highlight);
            EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::HighlightedText), c.highlightedText);
        }
    }
    // Only the application palette's selection colours are checked against those kept before.
    form()->restoreSystemColors();
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), before.color(QPalette::Highlight));
    EXPECT_EQ(QApplication::palette().color(QPalette::HighlightedText), before.color(QPalette::HighlightedText));
}

// Any stored font size gives a readable window: the sizes of the menu, else 11.
TEST_F(MainWindowDisplay, FontSizeSettingAndLayout)
{
    startApp();
    // Each pair is a stored value and the point size it must give. Full-width digits parse as
    // numbers. 13 is not one of the menu's sizes, and zero, negative, too large, non-numeric and
    // empty values all fall back to 11.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("72"), 72}, {QStringLiteral("8"), 8}, {QStringLiteral("１４"), 14},
        {QStringLiteral("13"), 11}, {QStringLiteral("0"), 11}, {QStringLiteral("-12"), 11},
        {QStringLiteral("1000"), 11}, {QStringLiteral("abc"), 11}, {QString(), 11},
    };
    for (const auto &[stored, points] : cases) {
        app->settings()->setValue(Setting::FontSize, stored);
        form()->switchFontSize();
        QCoreApplication::processEvents();
        EXPECT_EQ(messageBox()->font().pointSize(), points) << stored.toStdString();
        EXPECT_EQ(list()->font().pointSize(), points) << stored.toStdString();
    }

    // At 72 points: a one-line message box of that font's height, the list right below it.
    app->settings()->setValue(Setting::FontSize, QStringLiteral("72"));
    form()->switchFontSize();
    // Resized after the font change so the layout is computed at a known size.
    form()->resize(1600, 1000);
    QCoreApplication::processEvents();
    const int line = form()->textHeight();
    EXPECT_EQ(line, QFontMetrics(messageBox()->font()).lineSpacing());
    EXPECT_GT(line, 72);
    EXPECT_GE(messageBox()->height(), line);
    // Under one and a half lines high means the box holds exactly one line.
    EXPECT_LT(messageBox()->height(), line * 3 / 2);
    EXPECT_GT(list()->geometry().top(), messageBox()->geometry().bottom());
    EXPECT_GT(list()->height(), line);
}

TEST_F(MainWindowDisplay, MinimisedWindowIsNotReLaidOut)
{
    startApp();
    form()->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(form()->isMinimized());
    app->settings()->setValue(Setting::FontSize, QStringLiteral("36"));
    form()->switchFontSize();
    // The size change is not applied while minimised, so the font stays at the default 11.
    EXPECT_EQ(messageBox()->font().pointSize(), 11);
}

TEST_F(MainWindowDisplay, MessageBoxCoversTheListWhileReadingAndShrinksAfter)
{
    startApp();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    const int row = list()->currentRow();
    // The list's area before the message box grows, used for both the covered and the restored
    // layout.
    const QRect listArea = list()->geometry();
    QString message;
    // A message of more than 100 KiB, made of CRLF-ended sentences.
    while (message.size() < 100 * 1024)
        message += QStringLiteral("これは長いメッセージの一文です。\r\n");
    // The last two arguments are the start and length of the highlighted part, read back through
    // messageSelection.
    form()->setMessageText(message, 8, 5);
    form()->setMessageExpanded(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list()->isVisible());
    // The expanded box reaches down to the bottom of the area the list had.
    EXPECT_EQ(messageBox()->geometry().bottom(), listArea.bottom());
    EXPECT_EQ(form()->messageSelection(), qMakePair(8, 5));

    list()->setCurrentRow(0); // moved while hidden; shrinking selects the menu's row again
    form()->setMessageExpanded(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->geometry(), listArea);
    EXPECT_EQ(list()->currentRow(), row);
}

TEST_F(MainWindowDisplay, MessageBoxAndListGiveTheFocusBack)
{
    startApp();
    // Whichever child is focused with the mouse, the focus ends on the form itself.
    for (QWidget *w : {static_cast<QWidget *>(messageBox()), static_cast<QWidget *>(list())}) {
        w->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), form()) << w->accessibleName().toStdString();
    }
}

TEST_F(MainWindowDisplay, ProgressBarFollowsTheDownload)
{
    startApp();
    // The bar's width is the fraction times the message box width, with integer rounding. A
    // fraction above 1 fills the width, and 0 empties the bar.
    form()->setProgress(0.5);
    const CounterBar *bar = form()->counterBar();
    EXPECT_EQ(bar->progressWidth(), messageBox()->width() / 2);
    form()->setProgress(2.0);
    EXPECT_EQ(bar->progressWidth(), messageBox()->width());
    form()->setProgress(0);
    EXPECT_EQ(bar->progressWidth(), 0);
}

// The window at the two extreme sizes, both schemes, reading and not: PNGs for a person to
// look at, and the selected row drawn in the scheme's selection colours.
TEST_F(MainWindowDisplay, Screenshots)
{
    // mkpath(".") creates the screenshot folder itself when it does not exist yet.
    const QDir dir(QStringLiteral(TALVORO_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    startApp();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    form()->setOnlineIndicator(false);
    // Two sizes times two schemes give four window states, each saved as a menu PNG and a reading
    // PNG.
    for (const QString &size : {QStringLiteral("11"), QStringLiteral("72")}) {
        for (const QString &scheme : {QStringLiteral("0"), QStringLiteral("1")}) {
            app->settings()->setValue(Setting::FontSize, size);
            app->settings()->setValue(Setting::ColorScheme, scheme);
            form()->switchColor();
            // 72 points is shown at 1600×1000 and 11 points at 805×445.
            form()->resize(size == QLatin1String("72") ? QSize(1600, 1000) : QSize(805, 445));
            form()->switchFontSize();
            form()->setMessageExpanded(false);
            form()->setFaceVisible(size == QLatin1String("11")); // as the next spoken text does
            form()->setMessageText(MainLoop::FacePrefix + QStringLiteral("3,カテゴリー選択(C)"), 0, 0);
            QCoreApplication::processEvents();
            // For example "window_72pt_lowvision" or "window_11pt_standard".
            const QString name = QStringLiteral("window_%1pt_%2").arg(size, scheme == QLatin1String("1") ? QStringLiteral("lowvision") : QStringLiteral("standard"));
            const QImage menu = form()->grab().toImage();
            ASSERT_TRUE(menu.save(dir.filePath(name + QStringLiteral("_menu.png"))));

            // The selected row's middle, left of its text: the selection colour.
            const QRect row = list()->visualItemRect(list()->currentItem());
            // The row rectangle is in viewport coordinates. It is mapped to the form because the
            // pixels come from a grab of the whole form. The point sits 4 pixels in from the row's
            // right edge, at its vertical middle.
            const QPoint inRow = list()->viewport()->mapTo(form(), QPoint(row.right() - 4, row.center().y()));
            const QColor highlight = scheme == QLatin1String("1") ? QColor(0, 0, 255) : QColor(192, 240, 255);
            EXPECT_EQ(menu.pixelColor(inRow), highlight) << name.toStdString();
            // A point one and a half row heights below the selected row lies on an unselected part
            // of the list, which must show the scheme's base colour.
            const QPoint inList = list()->viewport()->mapTo(form(), QPoint(row.right() - 4, row.bottom() + row.height() * 3 / 2));
            EXPECT_EQ(menu.pixelColor(inList), scheme == QLatin1String("1") ? QColor(0, 0, 128) : QColor(Qt::white));

            form()->setMessageText(QStringLiteral("1、名無しさん、\r\nこんにちは。今日は良い天気ですね。\r\n釣りに行きたいと思います。"), 12, 10);
            form()->setMessageExpanded(true);
            QCoreApplication::processEvents();
            ASSERT_TRUE(form()->grab().save(dir.filePath(name + QStringLiteral("_reading.png"))));
        }
    }
    form()->restoreSystemColors();
}

} // namespace

namespace {

// The low-vision menus change the real window: font size, colours, maximised window.
TEST_F(MainWindowDisplay, LowVisionMenusChangeTheWindow)
{
    startApp();
    VoiceMenu *menu = app->voiceMenu();
    // Each call goes back to the main menu first, then down through the option and low-vision
    // menus to the named submenu.
    const auto openLowVision = [&](const QString &submenu) {
        menu->goMain();
        enterNamed(QStringLiteral("オプション設定(O)"));
        enterNamed(QStringLiteral("弱視向け設定"));
        enterNamed(submenu);
    };

    openLowVision(QStringLiteral("色設定"));
    enterNamed(QStringLiteral("弱視向けの配色"));
    QCoreApplication::processEvents();
    EXPECT_EQ(list()->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(list()->palette().color(QPalette::Highlight), QColor(0, 0, 255));

    openLowVision(QStringLiteral("フォントサイズ設定"));
    enterNamed(QStringLiteral("26"));
    QCoreApplication::processEvents();
    EXPECT_EQ(messageBox()->font().pointSize(), 26);
    EXPECT_FALSE(form()->isMaximized());
    // Up to 26 points the window stays normal and the stored window size is "0". At 28 it becomes
    // maximised and "1" is stored.
    EXPECT_EQ(app->settings()->value(Setting::WindowSize), QStringLiteral("0"));

    openLowVision(QStringLiteral("フォントサイズ設定"));
    enterNamed(QStringLiteral("28"));
    QCoreApplication::processEvents();
    EXPECT_EQ(messageBox()->font().pointSize(), 28);
    EXPECT_TRUE(form()->isMaximized());
    EXPECT_EQ(app->settings()->value(Setting::WindowSize), QStringLiteral("1"));
    EXPECT_GT(list()->geometry().top(), messageBox()->geometry().bottom());

    // From 28 points up the window stays maximised.
    openLowVision(QStringLiteral("画面サイズ設定"));
    enterNamed(QStringLiteral("標準サイズ"));
    // At 28 points and above, the standard size is refused with this spoken message and the window
    // stays maximised.
    EXPECT_EQ(menu->getText(), QStringLiteral("フォント28以上では最大化のみとなります"));
    EXPECT_TRUE(form()->isMaximized());

    openLowVision(QStringLiteral("フォントサイズ設定"));
    // Back at 11 points, the standard size is accepted again.
    enterNamed(QStringLiteral("11"));
    openLowVision(QStringLiteral("画面サイズ設定"));
    enterNamed(QStringLiteral("標準サイズ"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form()->isMaximized());
    EXPECT_EQ(messageBox()->font().pointSize(), 11);
    form()->restoreSystemColors();
}

} // namespace
