/*
 * These tests check how HelpMenu parses help text. Topics start at "■" and subtopics at "●", and
 * each name runs to the first empty line. A subtopic's text keeps one leading CR LF and loses its
 * trailing empty lines. Topic and subtopic lists are 1-based, with an empty element 0. getMenuHelp
 * and dialogHelp look a name up in the last topic of the matching title. initialize loads a code
 * page 932 file and fails on a missing path or a folder.
 */
#include "menu/HelpMenu.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Lines joined as the file reader joins them: each followed by CR LF.
QString lines(std::initializer_list<const char *> list)
{
    QString text;
    for (const char *line : list)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

// Builds an expected 1-based list: oneBased({"a"}) gives {"", "a"}, and oneBased({}) gives just
// the empty slot.
QStringList oneBased(std::initializer_list<const char *> list)
{
    QStringList result { QString() };
    for (const char *item : list)
        result.append(QString::fromUtf8(item));
    return result;
}

TEST(HelpMenuTest, TopicSubtopicAndTextAsInTheFile)
{
    HelpMenu help;
    help.parse(lines({ "■メニューのヘルプ", "", "●メイン", "", "一行目", "二行目" }));

    ASSERT_EQ(help.getTopNum(), 1);
    EXPECT_EQ(help.getTops(), oneBased({ "メニューのヘルプ" }));
    EXPECT_EQ(help.getTop(1), QStringLiteral("メニューのヘルプ"));
    EXPECT_EQ(help.getSubs(1), oneBased({ "メイン" }));
    // One leading line break stays; the trailing one goes.
    EXPECT_EQ(help.getText(1, 1), QStringLiteral("\r\n一行目\r\n二行目"));
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("メイン")), help.getText(1, 1));
}

// A "●" before the first "■" starts no subtopic, and all of that opening text is dropped.
TEST(HelpMenuTest, TextBeforeTheFirstTopicIsIgnored)
{
    HelpMenu help;
    help.parse(
        lines({ "前書きです", "●まぎらわしい", "", "前書きの小見出し", "■操作", "", "●キー", "", "説明" }));
    EXPECT_EQ(help.getTops(), oneBased({ "操作" }));
    EXPECT_EQ(help.getSubs(1), oneBased({ "キー" }));
    EXPECT_EQ(help.getText(1, 1), QStringLiteral("\r\n説明"));
}

TEST(HelpMenuTest, SeveralTopicsKeepTheirOrderAndTheLaterHelpTopicWins)
{
    HelpMenu help;
    help.parse(lines({ "■メニューのヘルプ", "", "●メイン", "", "古い説明", "■ダイアログのヘルプ", "",
        "●検索ダイアログ", "", "古い検索の説明", "■メニューのヘルプ", "", "●メイン", "", "新しい説明",
        "■ダイアログのヘルプ", "", "●検索ダイアログ", "", "検索の説明" }));
    // getTops keeps every title, duplicates included, in file order.
    EXPECT_EQ(help.getTops(),
        oneBased({ "メニューのヘルプ", "ダイアログのヘルプ", "メニューのヘルプ", "ダイアログのヘルプ" }));
    // Lookups use the later of the two topics with the same title.
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("メイン")), QStringLiteral("\r\n新しい説明"));
    EXPECT_EQ(help.dialogHelp(QStringLiteral("検索ダイアログ")), QStringLiteral("\r\n検索の説明"));
    // Menu and dialog entries live in different topics.
    EXPECT_EQ(help.dialogHelp(QStringLiteral("メイン")), QString());
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("検索ダイアログ")), QString());
}

TEST(HelpMenuTest, TrailingEmptyLinesAreRemovedAndInnerOnesKept)
{
    HelpMenu help;
    help.parse(
        lines({ "■話題", "", "●項目", "", "", "段落一", "", "段落二", "", "", "", "●次", "", "次の説明" }));
    // After "項目" come three CR LFs; one goes with the name and two begin the text. The three empty
    // lines before "●次" are removed, while the single empty line between paragraphs stays.
    EXPECT_EQ(help.getText(1, 1), QStringLiteral("\r\n\r\n段落一\r\n\r\n段落二"));
    EXPECT_EQ(help.getText(1, 2), QStringLiteral("\r\n次の説明"));
}

// Subtopic names must match exactly, so a trailing space makes a different name. Among equal
// subtopic names the first wins, unlike topics, where the later wins.
TEST(HelpMenuTest, NamesAreComparedExactlyAndTheFirstMatchWins)
{
    HelpMenu help;
    help.parse(lines({ "■メニューのヘルプ", "", "●メイン ", "", "空白付き", "●メイン", "", "一つ目",
        "●メイン", "", "二つ目" }));
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("メイン")), QStringLiteral("\r\n一つ目"));
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("メイン ")), QStringLiteral("\r\n空白付き"));
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("めいん")), QString());
    EXPECT_EQ(help.getMenuHelp(QString()), QString());
}

TEST(HelpMenuTest, MarksAreRecognisedInsideALine)
{
    HelpMenu help;
    // The marks count even in the middle of a line, and the text before "■" on that line is
    // dropped.
    help.parse(lines({ "前書き■話題", "", "説明の途中●小見出し", "", "本文" }));
    EXPECT_EQ(help.getTops(), oneBased({ "話題" }));
    EXPECT_EQ(help.getSubs(1), oneBased({ "小見出し" }));
    EXPECT_EQ(help.getText(1, 1), QStringLiteral("\r\n本文"));
}

// Index 0, negative indexes and indexes past the end all give an empty string. getSubs gives only
// the empty slot 0.
TEST(HelpMenuTest, LookupsOutOfRangeGiveEmptyResults)
{
    HelpMenu help;
    help.parse(lines({ "■話題", "", "●項目", "", "説明" }));
    EXPECT_EQ(help.getTop(0), QString());
    EXPECT_EQ(help.getTop(2), QString());
    EXPECT_EQ(help.getTop(-1), QString());
    EXPECT_EQ(help.getSubs(0), oneBased({}));
    EXPECT_EQ(help.getSubs(2), oneBased({}));
    EXPECT_EQ(help.getText(1, 0), QString());
    EXPECT_EQ(help.getText(1, 2), QString());
    EXPECT_EQ(help.getText(2, 1), QString());
    // Neither help topic exists.
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("項目")), QString());
    EXPECT_EQ(help.dialogHelp(QStringLiteral("項目")), QString());
}

TEST(HelpMenuTest, ParsingAgainReplacesEverything)
{
    HelpMenu help;
    help.parse(lines({ "■メニューのヘルプ", "", "●メイン", "", "説明" }));
    // The second parse replaces the first result, so the earlier menu entry is gone.
    help.parse(lines({ "■別", "", "●項目", "", "説明" }));
    EXPECT_EQ(help.getTops(), oneBased({ "別" }));
    EXPECT_EQ(help.getMenuHelp(QStringLiteral("メイン")), QString());
}

// Files that break the format rules are not supported, but must load without harm.
TEST(HelpMenuTest, MalformedFilesLoadWithoutHarm)
{
    const struct {
        const char *name;
        QString text;
        QStringList tops;
        QStringList subsOfFirst;
        QString firstText;
    } cases[] = {
        { "empty", QString(), oneBased({}), oneBased({}), QString() },
        { "no topic", lines({ "前書きだけ", "●小見出し", "", "説明" }), oneBased({}), oneBased({}),
            QString() },
        { "topic without subtopics", lines({ "■話題", "", "説明だけ" }), oneBased({ "話題" }), oneBased({}),
            QString() },
        // The title runs to the end of its piece.
        { "no empty line after the title", lines({ "■話題" }), oneBased({ "話題" }), oneBased({}),
            QString() },
        { "title and subtopic without empty lines", lines({ "■話題", "●小見出し", "説明" }),
            oneBased({ "話題\r\n●小見出し\r\n説明" }), oneBased({ "小見出し\r\n説明" }), QString() },
        // Without an empty line the title reaches the first empty line, wherever it is.
        { "empty line only after the subtopic", lines({ "■話題", "●小見出し", "", "説明" }),
            oneBased({ "話題\r\n●小見出し" }), oneBased({ "小見出し" }), QStringLiteral("\r\n説明") },
        { "bare marks", QStringLiteral("■●■"), oneBased({ "●", "" }), oneBased({ "" }), QString() },
        { "subtopic with nothing after the empty line", lines({ "■話題", "", "●小見出し", "" }),
            oneBased({ "話題" }), oneBased({ "小見出し" }), QString() },
        { "lone carriage returns", QStringLiteral("■話題\r\r\n\r\n●項目\r\n\r\n説明\r"),
            oneBased({ "話題\r" }), oneBased({ "項目" }), QStringLiteral("\r\n説明\r") },
    };
    // Every case goes through the same five checks. None has the menu help topic, so the "メイン"
    // lookup is always empty.
    for (const auto &c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.name);
        HelpMenu help;
        help.parse(c.text);
        EXPECT_EQ(help.getTops(), c.tops);
        EXPECT_EQ(help.getSubs(1), c.subsOfFirst);
        EXPECT_EQ(help.getText(1, 1), c.firstText);
        EXPECT_EQ(help.getMenuHelp(QStringLiteral("メイン")), QString());
    }
}

TEST(HelpMenuTest, InitializeIsFalseWithoutAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HelpMenu help;
    EXPECT_FALSE(help.initialize(dir.filePath(QStringLiteral("help.txt"))));
    // A folder path fails just like a missing file, and nothing is parsed.
    EXPECT_FALSE(help.initialize(dir.path())); // a folder is not a help file
    EXPECT_EQ(help.getTopNum(), 0);
}

TEST(HelpMenuTest, InitializeReadsShiftJisWithCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("help.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "■ヘルプ", "", "●表示", "", "ソ十" in code page 932; "ソ" and "十" have 0x5C as trail byte.
    file.write(QByteArray("\x81\xa1\x83\x77\x83\x8b\x83\x76\r\n\r\n"
                          "\x81\x9c\x95\x5c\x8e\xa6\r\n\r\n"
                          "\x83\x5c\x8f\x5c\r\n"));
    file.close();

    HelpMenu help;
    ASSERT_TRUE(help.initialize(path));
    EXPECT_EQ(help.getTops(), oneBased({ "ヘルプ" }));
    EXPECT_EQ(help.getSubs(1), oneBased({ "表示" }));
    // The expected text checks that both two-byte characters come through whole, line breaks
    // included.
    EXPECT_EQ(help.getText(1, 1), QStringLiteral("\r\nソ十"));
}

// Every menu of the voice menu and every dialog asks the shipped file for its help.
TEST(HelpMenuTest, ShippedHelpFileHasEveryMenuAndDialogEntry)
{
    // One comma-separated list, split into the 40 names asserted below.
    const QString menuNames = QStringLiteral(
        "メイン,カテゴリー選択,ブックマーク選択,板ブックマーク選択,オプション設定,ヘルプ,終了,"
        "終了方法選択,音声設定,読み上げ項目設定,終了方法設定,左右キー反転設定,"
        "スクリーンリーダ併用設定,弱視向け設定,プロキシ使用設定,プロキシ設定,作者のホームページ,"
        "ブックマーク削除,板ブックマーク削除,ボリューム設定,スピード設定,ピッチ設定,"
        "SAPI音声エンジン切替,名前読み上げ設定,メール欄読み上げ設定,日時読み上げ設定,"
        "アスキーアート読み上げ設定,ID読み上げ設定,リモートホスト読み上げ設定,"
        "メッセージ番号読み上げ設定,フォントサイズ設定,色設定,画面サイズ設定,板選択,スレッド選択,"
        "読み上げ,検索結果,ヘルプサブ,ヘルプ読み上げ,Orca併用設定");
    const QStringList dialogNames = {
        QStringLiteral("初回メッセージ"),
        QStringLiteral("日本語SAPI音声エンジンがない場合"),
        QStringLiteral("編集モードビューア"),
        QStringLiteral("遅延ヘルプ"),
        QStringLiteral("書き込みダイアログ"),
        QStringLiteral("スレ立てダイアログ"),
        QStringLiteral("スレッド作成ダイアログ"),
        QStringLiteral("検索ダイアログ"),
        QStringLiteral("プロキシ設定ダイアログ"),
        QStringLiteral("板追加ダイアログ"),
    };

    HelpMenu help;
    ASSERT_TRUE(help.initialize(QStringLiteral(TALVORO_SOURCE_DATA_DIR "/help.txt")));
    ASSERT_EQ(menuNames.split(QLatin1Char(',')).size(), 40);
    for (const QString &name : menuNames.split(QLatin1Char(','))) {
        const QString text = help.getMenuHelp(name);
        // Every menu entry must start with its line break and hold more than 10 characters once
        // trimmed.
        EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n"))) << name.toStdString();
        EXPECT_GT(text.trimmed().size(), 10) << name.toStdString();
    }
    for (const QString &name : dialogNames)
        EXPECT_GT(help.dialogHelp(name).trimmed().size(), 10) << name.toStdString();

    // Every title and subtopic name is followed by its empty line, so none spans lines.
    const QStringList tops = help.getTops();
    // Starts at 1 to skip the empty slot 0. Every topic needs at least one subtopic, and no name
    // may span lines.
    for (int t = 1; t < tops.size(); ++t) {
        EXPECT_FALSE(tops.at(t).contains(QLatin1Char('\n'))) << tops.at(t).toStdString();
        const QStringList subs = help.getSubs(t);
        EXPECT_GT(subs.size(), 1) << tops.at(t).toStdString();
        for (int s = 1; s < subs.size(); ++s) {
            EXPECT_FALSE(subs.at(s).contains(QLatin1Char('\n'))) << subs.at(s).toStdString();
            EXPECT_TRUE(help.getText(t, s).startsWith(QStringLiteral("\r\n"))) << subs.at(s).toStdString();
        }
    }
    // The shipped file must open with this topic.
    EXPECT_EQ(help.getTop(1), QStringLiteral("はじめに"));
}

} // namespace
