/*
 * Drives VoiceMenu through VoiceMenuHarness, whose fakes record what is spoken, which engine and
 * volume are set, what the view and web layers are asked to do, and what lands in the settings
 * store. Most tests use the fixture, which starts the harness so each one begins at the main menu
 * after the greeting; they then move with select, enter, goBack, goMain and the jump calls and
 * check h.last(), the menu id, the index and the stored values. StartupTest instead builds its own
 * VoiceMenuContext to check what initialize does when help, engines or the board list are missing.
 */
#include <gtest/gtest.h>

#include "support/VoiceMenuHarness.h"

namespace {

// Each test gets a fresh harness, so settings and spoken history never carry over between tests;
// the ASSERT in SetUp stops the test if start fails, because h.menu is needed by every helper.
struct VoiceMenuTest : ::testing::Test {
    VoiceMenuHarness h;
    // Dereferences h.menu, which the tests only use after start has succeeded in SetUp.
    VoiceMenu &m() { return *h.menu; }
    void SetUp() override { ASSERT_TRUE(h.start()); }
    // Moves to an absolute item of the current menu and enters it.
    void enter(int idx)
    {
        // The true flag makes the index absolute; the tests pass false for a relative step, so
        // enter always acts on exactly idx here.
        m().select(idx, true);
        m().enter();
    }
};

// With the default harness the board list download fails, so the greeting names the saved list;
// index 0 means no item is chosen yet, so a relative step of 1 lands on item 1.
TEST_F(VoiceMenuTest, StartSpeaksGreetingAndBuildsMainMenu)
{
    EXPECT_EQ(h.last(), QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。"));
    EXPECT_EQ(m().getMenu(), MenuId::Main);
    EXPECT_EQ(m().getIndex(), 0);
    EXPECT_EQ(m().getItemNum(), 6);
    EXPECT_FALSE(m().getOnline()); // the download failed, so the saved copy is used offline
    m().select(1, false);
    EXPECT_EQ(h.last(), QStringLiteral("1,カテゴリー選択(C)"));
    // Speaking an item is expected to notify the screen reader port exactly once.
    EXPECT_EQ(h.screenReaders.blocks, 1);
}

// The cases show the rule: a step of one wraps (10 +1 gives 1, 1 -1 gives 10) while a longer step
// stops at the end (5 +10 gives 10, 4 +100 gives 10); an absolute 11 behaves like a step from
// where the index is, wrapping from 10 to 1 but stopping at 10 from 3.
TEST_F(VoiceMenuTest, SingleStepsWrapAndLargeStepsStop)
{
    m().jumpAudioConfig(MenuId::Volume); // ten levels, index at the stored volume 10
    struct Case {
        int from, delta;
        bool absolute;
        int expected;
    };
    const Case cases[] = {
        {10, 1, false, 1}, {1, -1, false, 10}, {5, 10, false, 10}, {5, -10, false, 1},
        {10, 11, true, 1}, {3, 11, true, 10},  {4, 100, false, 10}, {7, 2, true, 2},
    };
    // Each case first puts the index on from absolutely, so one case's result never feeds the
    // next.
    for (const Case &c : cases) {
        m().select(c.from, true);
        m().select(c.delta, c.absolute);
        EXPECT_EQ(m().getIndex(), c.expected) << c.from << " " << c.delta << " " << c.absolute;
    }
}

// The harness keeps no bookmarks, so the bookmark menu has zero items: moving keeps the index at
// 0, and enter still returns true, meaning the program goes on, while it asks for an item.
TEST_F(VoiceMenuTest, EmptyMenuSaysNoDataAndEnteringNothingAsksForAnItem)
{
    m().jumpBookmark();
    m().select(1, false);
    EXPECT_EQ(h.last(), QStringLiteral("データがありません。"));
    EXPECT_EQ(m().getIndex(), 0);
    EXPECT_TRUE(m().enter());
    EXPECT_EQ(h.last(), QStringLiteral("メニュー項目を選択してください"));
}

// goBack from the main menu stays there and just announces it.
TEST_F(VoiceMenuTest, BackStackAndMainMenu)
{
    m().goBack();
    EXPECT_EQ(m().getMenu(), MenuId::Main);
    EXPECT_EQ(h.last(), QStringLiteral("メインメニューです"));

    enter(1); // categories
    EXPECT_EQ(m().getMenu(), MenuId::Categories);
    EXPECT_EQ(h.last(), QStringLiteral("カテゴリー選択メニューです"));
    m().select(2, true);
    // Category 2 of the harness board list is 趣味, holding three boards.
    EXPECT_EQ(h.last(), QStringLiteral("2,趣味"));
    m().enter();
    EXPECT_EQ(m().getMenu(), MenuId::Boards);
    EXPECT_EQ(m().getItemNum(), 3);
    m().select(1, false);
    EXPECT_EQ(h.last(), QStringLiteral("1,将棋"));
    EXPECT_EQ(m().getBoardIdx(), 1);

    // Going back restores the index the category menu had when it was left (2), not 1.
    m().goBack();
    EXPECT_EQ(m().getMenu(), MenuId::Categories);
    EXPECT_EQ(m().getIndex(), 2);
    m().enter();
    // goMain returns to the main menu item the categories were reached from (1) and clears the
    // category index to 0.
    m().goMain();
    EXPECT_EQ(m().getMenu(), MenuId::Main);
    EXPECT_EQ(m().getIndex(), 1);
    EXPECT_EQ(m().getCategoryIdx(), 0);
}

// The first board of the first category has no downloaded thread list, so entering it leaves the
// menu on Boards.
TEST_F(VoiceMenuTest, EnteringABoardWithoutThreadListSaysSo)
{
    m().jumpCategory();
    enter(1);
    // Counting the spoken lines before entering lets the test pick the second line said after it,
    // the loading notice, ahead of the final message.
    const int before = h.control.spoken.size();
    enter(1);
    ASSERT_GE(h.control.spoken.size(), before + 2);
    EXPECT_EQ(h.control.spoken[before + 1], QStringLiteral("読み込み中です"));
    EXPECT_EQ(h.last(), QStringLiteral("この板にはダウンロード済のスレッドはありません。"));
    EXPECT_EQ(m().getMenu(), MenuId::Boards);
}

// An audio jump made from the category menu at index 2 must come back to that menu and index, not
// to the main menu.
TEST_F(VoiceMenuTest, AudioJumpReturnsToWhereItWasMade)
{
    m().jumpCategory();
    m().select(2, true);
    m().jumpAudioConfig(MenuId::Volume);
    EXPECT_EQ(h.last(), QStringLiteral("ボリューム設定メニューです、現在の設定は「ボリューム10」です"));
    m().goBack();
    EXPECT_EQ(m().getMenu(), MenuId::Categories);
    EXPECT_EQ(m().getIndex(), 2);
}

// With volume1Max at 100 each level is a tenth of it, so trying level 3 sets volume 30; only enter
// stores the level.
TEST_F(VoiceMenuTest, TriedLevelIsRestoredUnlessEntered)
{
    h.control.volume1Max = 100;
    m().jumpAudioConfig(MenuId::Volume);
    m().select(3, true);
    EXPECT_EQ(h.last(), QStringLiteral("ボリューム3"));
    EXPECT_EQ(h.control.volume1, 30);
    // Leaving without entering puts back the full volume and leaves the stored level at 10.
    m().goBack();
    EXPECT_EQ(h.control.volume1, 100);
    EXPECT_EQ(h.settings->value(Setting::VolumeLevel), QStringLiteral("10"));

    m().jumpAudioConfig(MenuId::Volume);
    enter(3);
    EXPECT_EQ(h.last(), QStringLiteral("ボリューム3に設定しました。"));
    // Entering stores the level under Config/Setting1, and going back then keeps the new volume of
    // 30.
    EXPECT_EQ(h.qsettings->value(QStringLiteral("Config/Setting1")).toString(), QStringLiteral("3"));
    m().goBack();
    EXPECT_EQ(h.control.volume1, 30);
}

// Every way out of the menu, goBack or goMain, must end a trial and restore the stored pitch; only
// enter keeps the level.
TEST_F(VoiceMenuTest, PitchTriedOutIsHeardAtThatLevel)
{
    // Pitch range 0..100: level n is pitch 10 n; the stored level is 5.
    m().jumpAudioConfig(MenuId::Pitch);
    for (int level : {3, 9}) {
        m().select(level, true);
        EXPECT_EQ(h.last(), QStringLiteral("ピッチ%1").arg(level));
        EXPECT_EQ(h.control.spokenPitch.last(), level * 10) << level;
    }
    m().goBack();
    EXPECT_EQ(h.control.spokenPitch.last(), 50);

    m().jumpAudioConfig(MenuId::Pitch);
    m().select(2, true);
    m().goMain(); // left another way: the trial ends too
    EXPECT_EQ(h.control.spokenPitch.last(), 50);

    m().jumpAudioConfig(MenuId::Pitch);
    enter(8);
    EXPECT_EQ(h.last(), QStringLiteral("ピッチ8に設定しました。"));
    EXPECT_EQ(h.control.spokenPitch.last(), 80);
    m().goBack();
    EXPECT_EQ(h.control.spokenPitch.last(), 80);
}

// The harness has one engine by default, so the appended voice is item 2; selecting it switches at
// once, and leaving without enter switches back to 1.
TEST_F(VoiceMenuTest, EngineTriedOutIsDroppedOnBack)
{
    h.control.engines.append({QStringLiteral("Voice B"), QStringLiteral("ProTALKER"), 1041});
    m().jumpAudioConfig(MenuId::SpeechEngine);
    EXPECT_EQ(h.last(), QStringLiteral("SAPI音声エンジン切替メニューです、現在の設定は「Japanese Female  (TestTalker)」です"));
    m().select(2, true);
    EXPECT_EQ(h.control.selected, 2);
    // The item text is the name, two spaces and the engine, with no number prefix in this menu.
    EXPECT_EQ(h.last(), QStringLiteral("Voice B  (ProTALKER)")); // engine menu keeps its spaces
    m().goMain();
    EXPECT_EQ(h.control.selected, 1);
}

// Voices listed only on demand are listed as the engine menu opens, after a notice that says why
// the menu takes a moment; once listed, the menu opens without it.
TEST_F(VoiceMenuTest, EngineMenuListsTheRemainingVoicesAfterSayingSo)
{
    // The unlisted voice adds to the harness's default engine, giving two items once listed.
    h.control.unlisted = {{QStringLiteral("Voice B"), QStringLiteral("espeak-ng"), 1041}};
    m().jumpAudioConfig(MenuId::SpeechEngine);
    // The last two spoken lines of the first opening are the notice and then the menu title.
    const QStringList said = h.control.spoken.mid(h.control.spoken.size() - 2);
    EXPECT_EQ(said.value(0), QStringLiteral("音声エンジンの一覧を調べています"));
    EXPECT_TRUE(said.value(1).startsWith(QStringLiteral("SAPI音声エンジン切替メニューです"))) << said.value(1).toStdString();
    EXPECT_EQ(m().getItemNum(), 2);
    m().goMain();
    const qsizetype before = h.control.spoken.size();
    m().jumpAudioConfig(MenuId::SpeechEngine);
    // The second opening says only one line, the title, since the voices are already listed.
    EXPECT_EQ(h.control.spoken.size(), before + 1);
}

// For a protalker engine only the first run of blanks in spoken text becomes "|": the single space
// in ニュー ス is replaced, the later full-width and ASCII blanks stay, and getText keeps the text
// unchanged.
TEST(VoiceMenuProtalker, OnlyTheFirstBlankRunBecomesAPause)
{
    VoiceMenuHarness h;
    h.control.engines = {{QStringLiteral("Voice"), QStringLiteral("protalker"), 1041}};
    h.writeBoardList({{QStringLiteral("ニュー ス　 速報 板"), {QStringLiteral("a b")}}});
    ASSERT_TRUE(h.start());
    h.menu->jumpCategory();
    h.menu->select(1, false);
    EXPECT_EQ(h.last(), QStringLiteral("1,ニュー|ス　 速報 板"));
    EXPECT_EQ(h.menu->getText(), QStringLiteral("1,ニュー ス　 速報 板"));
    // Engine menu items are spoken with their spaces kept, even under this engine.
    h.menu->jumpAudioConfig(MenuId::SpeechEngine); // the engine menu keeps its spaces
    h.menu->select(1, true);
    EXPECT_EQ(h.last(), QStringLiteral("Voice  (protalker)"));
}

// Each row gives the exit mode stored before start, what entering main item 6 returns (false ends
// the program), the menu number after it, the last spoken line and whether shutdown is set; an
// unknown mode changes nothing.
TEST_F(VoiceMenuTest, ExitModes)
{
    struct Case {
        const char *mode;
        bool result;
        int menu;
        const char16_t *spoken;
        bool shutdown;
    };
    const Case cases[] = {
        {"1", false, 0, u"終了します、ご利用ありがとうございました。", false},
        {"2", true, 7, u"終了方法選択メニューです", false},
        {"3", false, 0, u"シャットダウン後に電源オフします、ご利用ありがとうございました。", true},
        {"abc", true, 0, u"6,終了(Q)", false}, // nothing changes: the item is said again
    };
    for (const Case &c : cases) {
        // A fresh harness per row, because leaving the program or opening the exit menu changes
        // state, and the mode must be set before start.
        VoiceMenuHarness other;
        other.settings->setValue(Setting::ExitMode, QString::fromLatin1(c.mode));
        ASSERT_TRUE(other.start());
        other.menu->select(6, true);
        EXPECT_EQ(other.menu->enter(), c.result) << c.mode;
        EXPECT_EQ(other.menu->getMenuNo(), c.menu) << c.mode;
        EXPECT_EQ(other.last(), QString::fromUtf16(c.spoken)) << c.mode;
        EXPECT_EQ(other.menu->isShutdown(), c.shutdown) << c.mode;
        // jumpExit is expected to return the same value as entering the exit item did.
        EXPECT_EQ(other.menu->jumpExit(), c.result) << c.mode;
    }
}

// With mode 2 the exit jump opens the choice menu; entering item 2 returns false and sets
// shutdown, and going back returns to main item 6.
TEST_F(VoiceMenuTest, ExitChoiceMenu)
{
    h.settings->setValue(Setting::ExitMode, QStringLiteral("2"));
    EXPECT_TRUE(m().jumpExit());
    EXPECT_EQ(m().getMenu(), MenuId::ExitChoice);
    m().select(1, true);
    EXPECT_EQ(h.last(), QStringLiteral("1,プログラムのみ終了する"));
    m().select(2, true);
    EXPECT_EQ(h.last(), QStringLiteral("2,パソコンの電源を切る")); // what happens here: logind powers off
    EXPECT_FALSE(m().enter());
    EXPECT_TRUE(m().isShutdown());
    EXPECT_EQ(h.last(), QStringLiteral("シャットダウン後に電源オフします、ご利用ありがとうございました。"));
    m().goBack();
    EXPECT_EQ(m().getMenu(), MenuId::Main);
    EXPECT_EQ(m().getIndex(), 6);
}

// Each row opens the options menu, its group item and, when sub is not 0, a sub item; checks the
// title with the current setting, enters item and checks the spoken result and the value stored
// under Config/Setting plus the setting number.
TEST_F(VoiceMenuTest, OptionMenusAnnounceAndStore)
{
    struct Case {
        int group;    // item of the options menu
        int sub;      // item of the group menu (0: the group item is the option menu itself)
        int item;     // item entered
        Setting setting;
        const char *stored;
        const char16_t *title;
        const char16_t *entered;
    };
    const Case cases[] = {
        {3, 0, 2, Setting::ExitMode, "2", u"終了方法設定メニューです、現在の設定は「常にシャットダウンしない」です",
         u"シャットダウンするかどうかを終了時に選択するに設定しました。"},
        {4, 0, 2, Setting::SwapLeftRight, "1", u"左右キー反転設定メニューです、現在の設定は「左右キーを反転しない(右矢印キーで決定)」です",
         u"左右キーを反転する(左矢印キーで決定)に設定しました。"},
        {5, 0, 2, Setting::ScreenReaderUse, "1", u"スクリーンリーダ併用設定メニューです、現在の設定は「スクリーンリーダと併用しない」です",
         u"スクリーンリーダと併用するに設定しました。"},
        {7, 0, 2, Setting::UseProxy, "1", u"プロキシ使用設定メニューです、現在の設定は「プロキシを使用しない」です",
         u"プロキシを使用するに設定しました。"},
        {2, 1, 1, Setting::ReadName, "0", u"名前読み上げ設定メニューです、現在の設定は「名前を読み上げない」です",
         u"名前を読み上げるに設定しました。"},
        {2, 4, 1, Setting::AsciiArtFilter, "0",
         u"アスキーアート読み上げ設定メニューです、現在の設定は「アスキーアートを含むメッセージを読み上げない」です",
         u"アスキーアートを含むメッセージを読み上げるに設定しました。"},
        {2, 7, 2, Setting::ReadNumber, "1", u"メッセージ番号読み上げ設定メニューです、現在の設定は「メッセージ番号を読み上げる」です",
         u"メッセージ番号を読み上げないに設定しました。"},
        {6, 2, 2, Setting::ColorScheme, "1", u"色設定メニューです、現在の設定は「標準の配色」です",
         u"弱視向けの配色に設定しました。"},
        {1, 3, 7, Setting::PitchLevel, "7", u"ピッチ設定メニューです、現在の設定は「ピッチ5」です", u"ピッチ7に設定しました。"},
        {1, 2, 10, Setting::SpeedLevel, "10", u"スピード設定メニューです、現在の設定は「スピード6」です",
         u"スピード10に設定しました。"},
        {1, 1, 4, Setting::VolumeLevel, "4", u"ボリューム設定メニューです、現在の設定は「ボリューム10」です",
         u"ボリューム4に設定しました。"},
        {2, 2, 1, Setting::ReadMail, "0", u"メール欄読み上げ設定メニューです、現在の設定は「メール欄を読み上げない」です",
         u"メール欄を読み上げるに設定しました。"},
        {2, 3, 1, Setting::ReadDate, "0", u"日時読み上げ設定メニューです、現在の設定は「日時を読み上げない」です",
         u"日時を読み上げるに設定しました。"},
        {2, 5, 1, Setting::ReadId, "0", u"ID読み上げ設定メニューです、現在の設定は「IDを読み上げない」です",
         u"IDを読み上げるに設定しました。"},
        {2, 6, 1, Setting::ReadHost, "0", u"リモートホスト読み上げ設定メニューです、現在の設定は「リモートホストを読み上げない」です",
         u"リモートホストを読み上げるに設定しました。"},
        {6, 3, 2, Setting::WindowSize, "1", u"画面サイズ設定メニューです、現在の設定は「標準サイズ」です",
         u"最大化表示に設定しました。"},
        {6, 1, 3, Setting::FontSize, "10", u"フォントサイズ設定メニューです、現在の設定は「11」です",
         u"10に設定しました。"},
        // The kanji reading's three states, each entered from the one before.
        {1, 5, 2, Setting::KanjiReading, "1",
         u"漢字読み上げ設定メニューです、現在の設定は「自動(漢字を読めない音声のときだけ読みがなに変換する)」です",
         u"常に読みがなに変換するに設定しました。"},
        {1, 5, 3, Setting::KanjiReading, "2", u"漢字読み上げ設定メニューです、現在の設定は「常に読みがなに変換する」です",
         u"読みがなに変換しないに設定しました。"},
        {1, 5, 1, Setting::KanjiReading, "0", u"漢字読み上げ設定メニューです、現在の設定は「読みがなに変換しない」です",
         u"自動(漢字を読めない音声のときだけ読みがなに変換する)に設定しました。"},
    };
    // A running screen reader follows the screen-reader use setting, and only that one; the menu
    // stays fixed while the reader is asked.
    bool fixedDuring = false;
    // The callback runs while the screen reader is asked to follow the new setting and records
    // whether the menu was fixed at that moment.
    h.screenReaders.duringFollow = [&] { fixedDuring = m().isMenuFixed(); };
    // Every row starts from jumpConfig, so positions do not carry over, but stored settings do:
    // the three kanji rows depend on running in this order.
    for (const Case &c : cases) {
        m().jumpConfig();
        enter(c.group);
        if (c.sub)
            enter(c.sub);
        EXPECT_EQ(h.last(), QString::fromUtf16(c.title)) << int(c.setting);
        enter(c.item);
        EXPECT_EQ(h.last(), QString::fromUtf16(c.entered)) << int(c.setting);
        EXPECT_EQ(h.qsettings->value(QStringLiteral("Config/Setting%1").arg(int(c.setting))).toString(),
                  QString::fromLatin1(c.stored));
    }
    // The color row must have asked the view to switch colors.
    EXPECT_TRUE(h.view.calls.contains(QStringLiteral("switchColor")));
    // The left-right row stored 1, and the swap stays in effect after the loop.
    EXPECT_TRUE(m().isLeftRightSwapped());
    // Twenty setting changes, yet the screen reader follows only once, from the screen-reader use
    // row; the menu is fixed during that call and free again afterwards.
    EXPECT_EQ(h.screenReaders.follows, 1);
    EXPECT_TRUE(fixedDuring);
    EXPECT_FALSE(m().isMenuFixed());
}

// The Orca menu tells the current state, and each command says what came of it; nothing is asked
// of Orca before an item is entered.
TEST_F(VoiceMenuTest, OrcaMenuSaysWhatEachCommandDid)
{
    using Outcome = OrcaSettings::Outcome;
    // The messages share parts: the later suffix marks DoneNextTime, and the foreign-file and
    // failure texts are the same for both items.
    const QString quiet = QStringLiteral("Orcaがこのウィンドウを読み上げないように設定しました");
    const QString back = QStringLiteral("Orcaがこのウィンドウを読み上げるように戻しました");
    const QString later = QStringLiteral("、ほかのウィンドウに切り替えて戻ると有効になります。");
    const QString foreign = QStringLiteral("Talvoroが作ったものではないOrcaの設定ファイルがあるので、変更しませんでした。");
    const QString failed = QStringLiteral("Orcaの設定を変更できませんでした。");
    struct Case {
        int item;
        Outcome outcome;
        QString said;
    };
    // Item 1 asks Orca to silence this window and item 2 to restore it; each outcome maps to its
    // own spoken text.
    const Case cases[] = {
        {1, Outcome::Done, quiet + QStringLiteral("。")},
        {1, Outcome::DoneNextTime, quiet + later},
        {1, Outcome::AlreadyDone, QStringLiteral("すでにOrcaがこのウィンドウを読み上げない設定になっています。")},
        {1, Outcome::ForeignFile, foreign},
        {1, Outcome::NoOrca, QStringLiteral("Orcaが見つからないので、設定しませんでした。")},
        {1, Outcome::Failed, failed},
        {2, Outcome::Done, back + QStringLiteral("。")},
        {2, Outcome::DoneNextTime, back + later},
        {2, Outcome::NothingToUndo, QStringLiteral("Talvoroが変更したOrcaの設定はありません。")},
        {2, Outcome::ForeignFile, foreign},
        {2, Outcome::Failed, failed},
    };
    // Orca is asked over D-Bus while events run: no key may start a command meanwhile.
    bool fixedDuring = false;
    // Records whether the menu was fixed while the fake Orca call ran.
    h.orca.during = [&] { fixedDuring = m().isMenuFixed(); };
    // Calls and the flag are reset for each row, so each row checks exactly one call of its own.
    for (const Case &c : cases) {
        h.orca.calls.clear();
        h.orca.outcome = c.outcome;
        fixedDuring = false;
        m().jumpConfig();
        // Options item 10 is the Orca menu; opening it alone must leave the call list empty.
        enter(10);
        EXPECT_EQ(h.last(), QStringLiteral("Orca併用設定メニューです、現在の設定は「Orcaにこのウィンドウを読ませる」です"));
        EXPECT_TRUE(h.orca.calls.isEmpty());
        enter(c.item);
        EXPECT_EQ(h.last(), c.said) << c.item << ' ' << int(c.outcome);
        EXPECT_TRUE(fixedDuring);
        EXPECT_FALSE(m().isMenuFixed());
        EXPECT_EQ(h.orca.calls, QStringList{c.item == 1 ? QStringLiteral("silence") : QStringLiteral("restore")});
    }
    // Once the fake reports the window as silenced, the title names the other state.
    h.orca.silenced = true;
    m().jumpConfig();
    enter(10);
    EXPECT_EQ(h.last(), QStringLiteral("Orca併用設定メニューです、現在の設定は「Orcaにこのウィンドウを読ませない」です"));
}

// Group menu titles list every current value of their options in order, each quoted and followed
// by 、, then です。.
TEST_F(VoiceMenuTest, GroupMenusCarryASummary)
{
    m().jumpConfig();
    enter(1);
    EXPECT_EQ(h.last(), QStringLiteral("音声設定メニューです、現在の設定は「ボリューム10」、「スピード6」、「ピッチ5」、です。"));
    m().goBack();
    enter(2);
    EXPECT_EQ(h.last(), QStringLiteral("読み上げ項目設定メニューです、現在の設定は「名前を読み上げない」、「メール欄を読み上げない」、"
                                       "「日時を読み上げない」、「アスキーアートを含むメッセージを読み上げない」、「IDを読み上げない」、"
                                       "「リモートホストを読み上げない」、「メッセージ番号を読み上げる」、です。"));
}

// Every setting gets each garbage value ("abc", "99", empty, "-5"), and each listed menu is
// opened, entered, moved and left; the test passes if nothing crashes.
TEST_F(VoiceMenuTest, GarbageSettingsNeverBreakTheMenus)
{
    for (const char *value : {"abc", "99", "", "-5"}) {
        // Settings are numbered from 1 to UserSettings::Count, so this loop covers each one.
        for (int s = 1; s <= UserSettings::Count; ++s)
            h.settings->setValue(Setting(s), QString::fromLatin1(value));
        for (MenuId menu : {MenuId::VoiceOptions, MenuId::ReadingItems, MenuId::ExitMode, MenuId::SwapLeftRight,
                            MenuId::ScreenReaderUse, MenuId::ProxyUse, MenuId::Volume, MenuId::Speed, MenuId::Pitch,
                            MenuId::SpeechEngine, MenuId::ReadName, MenuId::ReadAsciiArt, MenuId::ReadNumber,
                            MenuId::FontSize, MenuId::Colors, MenuId::WindowSize, MenuId::KanjiReading}) {
            m().jumpAudioConfig(menu);
            m().enter();
            m().select(1, false);
            m().select(-10, false);
            m().goBack();
        }
    }
    // A value that matches no item leaves the index at 0, so enter only asks for an item and the
    // stored 7 is not overwritten.
    h.settings->setValue(Setting::SwapLeftRight, QStringLiteral("7"));
    m().jumpAudioConfig(MenuId::SwapLeftRight);
    EXPECT_EQ(h.last(), QStringLiteral("左右キー反転設定メニューです")); // no item fits: no suffix
    EXPECT_TRUE(m().enter());
    EXPECT_EQ(h.last(), QStringLiteral("メニュー項目を選択してください"));
    EXPECT_EQ(h.settings->value(Setting::SwapLeftRight), QStringLiteral("7"));
}

// A font size of 36 refuses the standard window size and keeps WindowSize 0, since fonts of 28 and
// up allow only maximized.
TEST_F(VoiceMenuTest, WindowSizeAndFontSize)
{
    h.settings->setValue(Setting::FontSize, QStringLiteral("36"));
    m().jumpAudioConfig(MenuId::WindowSize);
    enter(1);
    EXPECT_EQ(h.last(), QStringLiteral("フォント28以上では最大化のみとなります"));
    EXPECT_EQ(h.settings->value(Setting::WindowSize), QStringLiteral("0"));

    h.settings->setValue(Setting::FontSize, QStringLiteral("11"));
    m().jumpAudioConfig(MenuId::FontSize);
    EXPECT_EQ(h.last(), QStringLiteral("フォントサイズ設定メニューです、現在の設定は「11」です"));
    // The stored font size 11 is item 4, so the menu opens with the index on it.
    EXPECT_EQ(m().getIndex(), 4);
    enter(12); // 26
    EXPECT_EQ(h.settings->value(Setting::FontSize), QStringLiteral("26"));
    EXPECT_EQ(h.settings->value(Setting::WindowSize), QStringLiteral("0"));
    // Entering 28 also forces the maximized window (WindowSize 1) before the font is switched,
    // which is the last view call.
    enter(13); // 28
    EXPECT_EQ(h.last(), QStringLiteral("28に設定しました。"));
    EXPECT_EQ(h.settings->value(Setting::WindowSize), QStringLiteral("1"));
    EXPECT_TRUE(h.view.calls.contains(QStringLiteral("maximized")));
    EXPECT_EQ(h.view.calls.last(), QStringLiteral("switchFontSize"));
}

// Each row types an answer into the proxy dialog from options item 8; empty cancels and keeps the
// empty address, a host with a port up to 65535 is stored even with leading zeros, and any other
// form is refused, keeping host:0080, the last valid entry.
TEST_F(VoiceMenuTest, ProxyDialog)
{
    struct Case {
        const char *typed;
        const char16_t *spoken;
        const char *stored;
    };
    const Case cases[] = {
        {"", u"キャンセルしました", ""},
        {"proxy.example:8080", u"プロキシを登録しました", "proxy.example:8080"},
        {"host:3128", u"プロキシを登録しました", "host:3128"},
        {"127.0.0.1:65535", u"プロキシを登録しました", "127.0.0.1:65535"},
        {"host:0080", u"プロキシを登録しました", "host:0080"},
        // Not host:port: refused, the stored entry stays.
        {":80", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"hostonly", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host:80a", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host:", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host:65536", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host:999999", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host:80:81", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"my host:80", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host: 80", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"ho\tst:80", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host\x01:80", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host:80\n", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"},
        {"host:\xef\xbc\x98\xef\xbc\x90", u"アドレスとポートの記述が不正なので登録に失敗しました", "host:0080"}, // full-width 80
    };
    for (const Case &c : cases) {
        h.view.dialogAnswer = QString::fromUtf8(c.typed);
        m().jumpConfig();
        enter(8);
        EXPECT_EQ(h.last(), QString::fromUtf16(c.spoken)) << c.typed;
        EXPECT_EQ(h.settings->value(Setting::ProxyAddress), QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(h.view.dialogCaption, QStringLiteral("プロキシ設定ダイアログ"));
    }
    // The address is stored but not applied to the web layer while proxy use is off.
    EXPECT_EQ(h.web.proxy(), QString()); // proxy use is off
    // With proxy use on, the entered address reaches the web layer along with the user agent and a
    // 30000 ms connect timeout.
    h.settings->setValue(Setting::UseProxy, QStringLiteral("1"));
    h.view.dialogAnswer = QStringLiteral("p:1");
    m().jumpConfig();
    enter(8);
    EXPECT_EQ(h.web.proxy(), QStringLiteral("p:1"));
    EXPECT_EQ(h.web.userAgent(), QStringLiteral("Monazilla/1.00 Talvoro/" TALVORO_VERSION));
    EXPECT_EQ(h.web.connectTimeout(), 30000);
}

// Turning proxy use on with no stored address leaves the web proxy empty and still sets the user
// agent.
TEST_F(VoiceMenuTest, ProxyUseWithEmptyAddressSetsUpAnEmptyProxy)
{
    m().jumpAudioConfig(MenuId::ProxyUse);
    enter(2);
    EXPECT_EQ(h.settings->value(Setting::UseProxy), QStringLiteral("1"));
    EXPECT_EQ(h.web.proxy(), QString());
    EXPECT_EQ(h.web.userAgent(), VoiceMenu::UserAgent);
}

// Options item 9 opens the home page address and plays one sound file.
TEST_F(VoiceMenuTest, HomePageOpens)
{
    m().jumpConfig();
    enter(9);
    EXPECT_EQ(h.last(), QStringLiteral("URLオープン"));
    EXPECT_EQ(h.urlOpener.opened, QStringList{QStringLiteral("https://home.test/")});
    ASSERT_EQ(h.sound.played.size(), 1);
    EXPECT_TRUE(h.sound.played[0].endsWith(QStringLiteral("ir_begin.wav")));
}

// The help key reads the current menu's help and stays in help reading until stopHelpRead, here
// after the fake speech has finished.
TEST_F(VoiceMenuTest, HelpMenusAndHelpKey)
{
    m().help();
    EXPECT_EQ(h.last(), QStringLiteral("メインメニューのヘルプ。\r\n\r\nメインの説明。"));
    EXPECT_TRUE(m().isHelpReading());
    h.finishSpeech();
    m().stopHelpRead();
    EXPECT_FALSE(m().isHelpReading());

    // Main item 5 leads to help topics; topic 1, subtopic 1 reads that section, and stopping
    // returns to the subtopics with index 1.
    enter(5);
    EXPECT_EQ(m().getMenu(), MenuId::HelpTopics);
    enter(1);
    EXPECT_EQ(h.last(), QStringLiteral("ヘルプ：メニューのヘルプ"));
    enter(1);
    EXPECT_EQ(m().getMenu(), MenuId::HelpReading);
    EXPECT_TRUE(m().isHelpReading());
    EXPECT_EQ(h.last(), QStringLiteral("メイン\r\n\r\nメインの説明。"));
    m().stopHelpRead();
    EXPECT_EQ(m().getMenu(), MenuId::HelpSubtopics);
    EXPECT_EQ(m().getIndex(), 1);

    // The volume menu has no subtopic, so only its heading line is read.
    m().jumpAudioConfig(MenuId::Volume);
    m().help(); // no subtopic for this menu
    EXPECT_EQ(h.last(), QStringLiteral("ボリューム設定メニューのヘルプ。\r\n"));
}

// Progress is received over total: 50 of 200 gives 0.25; an unknown total of 0 gives 0.0; the menu
// is fixed while the download flag is true and free when it is false.
TEST_F(VoiceMenuTest, ProgressAndFixedMenuFollowTheDownload)
{
    h.web.setProgress(50, 200, true);
    m().updateProgress();
    EXPECT_DOUBLE_EQ(h.view.progress, 0.25);
    EXPECT_TRUE(m().isMenuFixed());
    h.web.setProgress(10, 0, true); // no length known
    m().updateProgress();
    EXPECT_DOUBLE_EQ(h.view.progress, 0.0);
    h.web.setProgress(0, 0, false);
    m().updateProgress();
    EXPECT_DOUBLE_EQ(h.view.progress, 0.0);
    EXPECT_FALSE(m().isMenuFixed());
}

// readAllInfo repeats the current item; in the speed menu the index sits on the stored level 6, so
// only its text is said.
TEST_F(VoiceMenuTest, ReadAllInfoSpeaksTheItem)
{
    m().select(2, true);
    m().readAllInfo();
    EXPECT_EQ(h.last(), QStringLiteral("2,ブックマーク選択(B)"));
    m().jumpAudioConfig(MenuId::Speed);
    m().readAllInfo();
    EXPECT_EQ(h.last(), QStringLiteral("スピード6"));
}

// The menu is built but never initialized, so moving, entering and leaving say nothing and enter
// still returns true.
TEST_F(VoiceMenuTest, NothingMovesBeforeStartHasFinished)
{
    VoiceMenuHarness fresh;
    VoiceMenuContext ctx{*fresh.settings, *fresh.config, *fresh.speech, fresh.help, fresh.view, fresh.messages,
                         fresh.screenReaders, fresh.urlOpener, fresh.sound, fresh.web, fresh.inet, fresh.dir.path(),
                         fresh.path(QStringLiteral("help.txt")), QString(), QString(), QString()};
    VoiceMenu menu(ctx);
    menu.select(1, false);
    EXPECT_TRUE(menu.enter());
    menu.goBack();
    menu.goMain();
    EXPECT_TRUE(fresh.control.spoken.isEmpty());
}

struct StartupTest : ::testing::Test {
    VoiceMenuHarness h;
};

// A missing help file makes initialize fail with a message box before anything is spoken.
TEST_F(StartupTest, MissingHelpFileEndsTheProgram)
{
    VoiceMenuContext ctx{*h.settings, *h.config, *h.speech, h.help, h.view, h.messages, h.screenReaders, h.urlOpener,
                         h.sound, h.web, h.inet, h.dir.path(), h.path(QStringLiteral("missing.txt")), QString(), QString(), QString()};
    VoiceMenu menu(ctx);
    EXPECT_FALSE(menu.initialize());
    EXPECT_EQ(h.messages.shown, QStringList{QStringLiteral("ヘルプファイル(help.txt)が見つかりません")});
    EXPECT_TRUE(h.control.spoken.isEmpty());
}

// The only engine has code 1033, which the menu does not take as Japanese, so the help section
// under that heading is shown with an error icon and start fails.
TEST_F(StartupTest, NoJapaneseEngineShowsItsHelpAndEnds)
{
    h.control.engines = {{QStringLiteral("English"), QStringLiteral("espeak"), 1033}};
    h.writeHelp(QStringLiteral("■ダイアログのヘルプ\n\n●日本語SAPI音声エンジンがない場合\n\n音声がありません。\n"));
    EXPECT_FALSE(h.start());
    ASSERT_EQ(h.messages.shown.size(), 1);
    EXPECT_EQ(h.messages.shown[0], QStringLiteral("\r\n音声がありません。"));
    EXPECT_EQ(h.messages.icons[0], MessageBoxPort::Icon::Error);
}

// The first engine with a Japanese code is chosen and stored as 2, and the welcome is both shown
// and spoken first.
TEST_F(StartupTest, FirstJapaneseEngineIsFoundAndWelcomed)
{
    h.control.engines = {{QStringLiteral("English"), QStringLiteral("espeak"), 1033},
                         {QStringLiteral("Nihongo"), QStringLiteral("espeak"), 17}};
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.control.selected, 2);
    EXPECT_EQ(h.settings->value(Setting::SpeechEngine), QStringLiteral("2"));
    ASSERT_EQ(h.messages.shown.size(), 1);
    EXPECT_EQ(h.messages.shown[0], QStringLiteral("\r\nようこそ。"));
    EXPECT_EQ(h.messages.icons[0], MessageBoxPort::Icon::Information);
    EXPECT_EQ(h.control.spoken.first(), QStringLiteral("\r\nようこそ。"));
}

// A stored engine that is Japanese is used without any message.
TEST_F(StartupTest, StoredEngineIsUsedWhenJapanese)
{
    h.control.engines.append({QStringLiteral("Second"), QStringLiteral("ProTALKER"), 1041});
    h.settings->setValue(Setting::SpeechEngine, QStringLiteral("2"));
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.control.selected, 2);
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

// A voice listed only on demand: the greeting comes in the first Japanese voice, then the stored
// one is chosen; a stored voice that is gone gives way to the one in use, without the welcome.
TEST_F(StartupTest, StoredVoiceListedOnDemandIsChosenAfterTheGreeting)
{
    // The harness keeps its one listed voice; an English voice and then unlistedJapanese Japanese
    // voices are listed on demand, so stored voice 3 exists only in the first row.
    struct Case {
        const char *name;
        int unlistedJapanese; // voices listed on demand, after one English one
        int selectedAfter;
        const char *storedAfter;
    };
    const Case cases[] = {
        {"voice still there", 2, 3, "3"},
        {"voice gone", 0, 1, "1"},
    };
    for (const Case &c : cases) {
        VoiceMenuHarness v;
        v.control.unlisted = {{QStringLiteral("English"), QStringLiteral("espeak-ng"), 1033}};
        for (int i = 0; i < c.unlistedJapanese; ++i)
            v.control.unlisted.append({QStringLiteral("Japanese"), QStringLiteral("espeak-ng"), 1041});
        v.settings->setValue(Setting::SpeechEngine, QStringLiteral("3"));
        ASSERT_TRUE(v.start()) << c.name;
        // The greeting is spoken in voice 1, and the stored 3 is left alone until
        // selectStoredEngine runs.
        EXPECT_EQ(v.control.selected, 1) << c.name;
        EXPECT_EQ(v.settings->value(Setting::SpeechEngine), QStringLiteral("3")) << c.name;
        v.menu->selectStoredEngine();
        // With 3 present it is chosen; without it voice 1 stays and 1 is stored.
        EXPECT_EQ(v.control.selected, c.selectedAfter) << c.name;
        EXPECT_EQ(v.settings->value(Setting::SpeechEngine), QString::fromLatin1(c.storedAfter)) << c.name;
        EXPECT_TRUE(v.messages.shown.isEmpty()) << c.name;
    }
}

// Rows set connected, offline and whether offline stays after start; the board menu is fetched
// only when connected and the offline state does not persist.
TEST_F(StartupTest, OnlineStateDecidesWhetherTheBoardMenuIsFetched)
{
    struct Case {
        bool connected, offline, staysOffline, fetched;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, true, true, false},
        {true, true, false, true},
        {true, false, false, true},
    };
    for (const Case &c : cases) {
        VoiceMenuHarness other;
        other.inet.connected = c.connected;
        other.inet.offline = c.offline;
        other.inet.staysOffline = c.staysOffline;
        ASSERT_TRUE(other.start());
        EXPECT_EQ(!other.web.requested.isEmpty(), c.fetched) << c.connected << c.offline << c.staysOffline;
        EXPECT_FALSE(other.menu->getOnline()); // a failed download also ends offline
        EXPECT_EQ(other.last(), QStringLiteral("Talvoroを起動しました、保存してある板リストを読み込みました。"));
    }
}

// A served page makes the menu go online; its bold heading becomes category 1.
TEST_F(StartupTest, DownloadedBoardMenuIsSaidAndUsed)
{
    h.settings->store().setValue(QStringLiteral("Config/BoardListUrl"), QStringLiteral("http://menu.test/bbsmenu.html"));
    h.web.pages[QStringLiteral("http://menu.test/bbsmenu.html")] = QStringLiteral(
        "<TITLE>BBS MENU for 2ch</TITLE><BR><B>音楽</B><BR><A HREF=http://a.test/piano/>ピアノ</A><br>");
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.menu->getOnline());
    EXPECT_EQ(h.last(), QStringLiteral("Talvoroを起動しました、板リストをダウンロードしました。"));
    h.menu->jumpCategory();
    h.menu->select(1, false);
    EXPECT_EQ(h.last(), QStringLiteral("1,音楽"));
}

// The last context argument gives a board list address for this run: it is the one fetched, and it
// is not written to Config/BoardListUrl.
TEST_F(StartupTest, BoardListAddressGivenForOneRunIsNotStored)
{
    h.web.pages[QStringLiteral("http://other.test/menu.html")] = QStringLiteral(
        "<TITLE>BBS MENU for 2ch</TITLE><BR><B>音楽</B><BR><A HREF=http://a.test/piano/>ピアノ</A><br>");
    VoiceMenuContext ctx{*h.settings, *h.config, *h.speech, h.help, h.view, h.messages, h.screenReaders, h.urlOpener,
                         h.sound, h.web, h.inet, h.dir.path(), h.path(QStringLiteral("help.txt")), QString(), QString(),
                         QStringLiteral("http://other.test/menu.html")};
    h.writeHelp(QStringLiteral("■メニューのヘルプ\n\n●メイン\n\nx\n"));
    VoiceMenu menu(ctx);
    ASSERT_TRUE(menu.initialize());
    EXPECT_EQ(h.web.requested, QStringList{QStringLiteral("http://other.test/menu.html")});
    EXPECT_NE(h.qsettings->value(QStringLiteral("Config/BoardListUrl")).toString(), QStringLiteral("http://other.test/menu.html"));
}

// With no saved board.list and a failed download, initialize fails after saying the program will
// end, and the menu number is -1.
TEST_F(StartupTest, NoBoardListAtAllEndsAfterSayingWhy)
{
    QFile::remove(h.path(QStringLiteral("board.list")));
    h.writeHelp(QStringLiteral("■メニューのヘルプ\n\n●メイン\n\nx\n"));
    VoiceMenuContext ctx{*h.settings, *h.config, *h.speech, h.help, h.view, h.messages, h.screenReaders, h.urlOpener,
                         h.sound, h.web, h.inet, h.dir.path(), h.path(QStringLiteral("help.txt")), QString(), QString(), QString()};
    VoiceMenu menu(ctx);
    EXPECT_FALSE(menu.initialize());
    EXPECT_EQ(h.last(), QStringLiteral("Talvoroを起動しました、板リストのダウンロードに失敗しました。Talvoroを終了します。"));
    EXPECT_EQ(menu.getMenuNo(), -1);
}

} // namespace
