// The low-vision display: Japanese text in the real window is drawn in glyphs, not boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QSettings>
#include <QTemporaryDir>

#include "base/LineFile.h"
#include "shell/Application.h"
#include "shell/MainForm.h"

namespace {

// One character as the window's font draws it, black on white.
QImage drawn(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.height() * 2, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, metrics.ascent() + 2, text);
    return image;
}

TEST(JapaneseFont, TheWindowDrawsJapaneseInGlyphsNotBoxes)
{
    QTemporaryDir config;
    QTemporaryDir work;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    LineFile::writeLines(work.filePath(QStringLiteral("board.list")),
                         {QStringLiteral("1"), QStringLiteral("趣味"), QStringLiteral("1"),
                          QStringLiteral("1,http://127.0.0.1:1/fish/,釣り")});
    AppOptions options = Application::parseArguments(
        {QStringLiteral("talvoro"), QStringLiteral("--workdir"), work.path(), QStringLiteral("--speech"),
         QStringLiteral("transcript:") + work.filePath(QStringLiteral("speech.txt")) + QStringLiteral(":0"),
         QStringLiteral("--board-list-url"), QStringLiteral("http://127.0.0.1:1/bbsmenu.html")});
    options.onTerminate = [] {};
    Application app(options);
    ASSERT_TRUE(app.start());
    QCoreApplication::processEvents();

    // The main menu's items, as shown; the picture is left beside the tests for a look.
    const QPixmap window = app.mainForm()->grab();
    window.save(QDir::current().filePath(QStringLiteral("japanese_window.png")));
    const auto *list = app.mainForm()->findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("カテゴリー選択"))) << list->item(0)->text().toStdString();

    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) << "no font with Japanese glyphs";
    // A character no font has shows the box; kana and kanji of the menus must not.
    const QFont font = list->font();
    const QImage box = drawn(QString::fromUcs4(U"\U0010FFFD"), font);
    const QImage blank = drawn(QString(), font);
    for (const QChar c : QStringLiteral("カテゴリー選択終了板趣味釣り")) {
        const QImage glyph = drawn(QString(c), font);
        EXPECT_TRUE(glyph != box) << "drawn as a box: " << QString(c).toStdString();
        EXPECT_TRUE(glyph != blank) << "not drawn: " << QString(c).toStdString();
    }

    // Nothing the window shows is a box: labels, tree, list and message box, each in its font.
    QList<std::pair<QString, QFont>> shown;
    for (const QLabel *label : app.mainForm()->findChildren<QLabel *>())
        shown.append({label->text(), label->font()});
    for (const QTreeWidget *tree : app.mainForm()->findChildren<QTreeWidget *>()) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            shown.append({tree->topLevelItem(i)->text(0), tree->font()});
    }
    for (int i = 0; i < list->count(); ++i)
        shown.append({list->item(i)->text(), font});
    for (const QPlainTextEdit *edit : app.mainForm()->findChildren<QPlainTextEdit *>())
        shown.append({edit->toPlainText(), edit->font()});
    for (const auto &[text, shownFont] : shown) {
        const QImage shownBox = drawn(QString::fromUcs4(U"\U0010FFFD"), shownFont);
        for (const uint c : text.toUcs4()) {
            if (QChar::isSpace(c))
                continue;
            EXPECT_TRUE(drawn(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1), shownFont) != shownBox)
                << "drawn as a box in \"" << text.toStdString() << "\": U+" << std::hex << c;
        }
    }
}

} // namespace
