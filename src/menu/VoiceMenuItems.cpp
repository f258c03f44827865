// Building the items of each menu and entering the option menus.
#include "menu/VoiceMenu.h"

#include <QScopedValueRollback>

#include "base/TextCompare.h"
#include "menu/UserSettings.h"
#include "menu/HelpMenu.h"
#include "menu/MainWindowPort.h"
#include "menu/ProxyAddress.h"
#include "platform/OrcaSettings.h"
#include "platform/ScreenReaders.h"
#include "platform/SpeechControl.h"
#include "speech/Speech.h"

namespace {

const QString EngineListNotice = QStringLiteral("音声エンジンの一覧を調べています");

// One option menu: its comma-separated items, beginning with an empty item so that item 1 has
// index 1. It also holds the setting it writes and the offset from stored value to item index.
struct OptionList {
    MenuId menu;
    const char16_t *items;
    Setting setting;
    // Example: with offset 1, a stored 0 selects item 1, and choosing item 2 stores 1. With offset
    // 0, the stored value is the item index itself.
    int offset;
};

// Option menus: items, the setting they write, and index = stored value + offset.
const OptionList OptionLists[] = {
    {MenuId::ExitMode, u",常にシャットダウンしない,シャットダウンするかどうかを終了時に選択する,常にシャットダウンする", Setting::ExitMode, 0},
    {MenuId::SwapLeftRight, u",左右キーを反転しない(右矢印キーで決定),左右キーを反転する(左矢印キーで決定)", Setting::SwapLeftRight, 1},
    {MenuId::ScreenReaderUse, u",スクリーンリーダと併用しない,スクリーンリーダと併用する", Setting::ScreenReaderUse, 1},
    {MenuId::ProxyUse, u",プロキシを使用しない,プロキシを使用する", Setting::UseProxy, 1},
    {MenuId::Volume, u",ボリューム1,ボリューム2,ボリューム3,ボリューム4,ボリューム5,ボリューム6,ボリューム7,ボリューム8,ボリューム9,ボリューム10",
     Setting::VolumeLevel, 0},
    {MenuId::Speed, u",スピード1,スピード2,スピード3,スピード4,スピード5,スピード6,スピード7,スピード8,スピード9,スピード10",
     Setting::SpeedLevel, 0},
    {MenuId::Pitch, u",ピッチ1,ピッチ2,ピッチ3,ピッチ4,ピッチ5,ピッチ6,ピッチ7,ピッチ8,ピッチ9,ピッチ10", Setting::PitchLevel, 0},
    {MenuId::ReadName, u",名前を読み上げる,名前を読み上げない", Setting::ReadName, 1},
    {MenuId::ReadMail, u",メール欄を読み上げる,メール欄を読み上げない", Setting::ReadMail, 1},
    {MenuId::ReadDate, u",日時を読み上げる,日時を読み上げない", Setting::ReadDate, 1},
    {MenuId::ReadAsciiArt, u",アスキーアートを含むメッセージを読み上げる,アスキーアートを含むメッセージを読み上げない", Setting::AsciiArtFilter, 1},
    {MenuId::ReadId, u",IDを読み上げる,IDを読み上げない", Setting::ReadId, 1},
    {MenuId::ReadHost, u",リモートホストを読み上げる,リモートホストを読み上げない", Setting::ReadHost, 1},
    {MenuId::ReadNumber, u",メッセージ番号を読み上げる,メッセージ番号を読み上げない", Setting::ReadNumber, 1},
    {MenuId::Colors, u",標準の配色,弱視向けの配色", Setting::ColorScheme, 1},
    {MenuId::WindowSize, u",標準サイズ,最大化表示", Setting::WindowSize, 1},
    {MenuId::KanjiReading, u",自動(漢字を読めない音声のときだけ読みがなに変換する),常に読みがなに変換する,読みがなに変換しない",
     Setting::KanjiReading, 1},
};

// Linear search of OptionLists. Returns nullptr for any menu that has no entry there.
const OptionList *findOptionList(MenuId menu)
{
    for (const OptionList &list : OptionLists) {
        if (list.menu == menu)
            return &list;
    }
    return nullptr;
}

// The spoken suffix that names the current setting.
QString currentSuffix(const QString &item)
{
    return QStringLiteral("、現在の設定は「") + item + QStringLiteral("」です");
}
} // namespace

void VoiceMenu::setCommaItems(const QString &list)
{
    // A leading comma yields an empty item 0, which keeps the 1-based numbering of items used
    // throughout the menus.
    m_items = list.split(QLatin1Char(','));
}

// Returns item idx of a comma list, or an empty string when idx is 0, negative, or past the end.
QString VoiceMenu::optionItem(const QString &list, int idx) const
{
    const QStringList items = list.split(QLatin1Char(','));
    return idx >= 1 && idx < items.size() ? items[idx] : QString();
}

// Builds the items and puts the cursor on the stored value's item. Example: ProxyUse with a stored
// 1 and offset 1 gives m_idx 2.
void VoiceMenu::setOptionItems(const QString &list, Setting setting, int offset)
{
    setCommaItems(list);
    m_idx = m_ctx.settings.intValue(setting) + offset;
    // A stored value that fits no item leaves the suffix empty.
    if (m_idx >= 1 && m_idx <= getItemNum())
        m_suffix = currentSuffix(m_items[m_idx]);
}

void VoiceMenu::buildItems()
{
    if (m_menu == MenuId::SearchResults) {
        runSearch(); // it needs the origin menu's items, still in place
        return;
    }
    m_items.clear();
    // An option menu is fully built by setOptionItems, so the switch below is skipped.
    if (const OptionList *list = findOptionList(m_menu)) {
        setOptionItems(QString::fromUtf16(list->items), list->setting, list->offset);
        return;
    }
    // The fixed items from menuItems come first. The switch may replace them, or read them, as
    // ReadingItems and FontSize do.
    const QString fixedItems = menuItems(m_menu);
    if (!fixedItems.isEmpty())
        setCommaItems(fixedItems);
    switch (m_menu) {
    case MenuId::Main:
        m_category_idx = 0;
        m_board_idx = 0;
        break;
    case MenuId::Categories:
        m_items = m_blist->getCategories();
        m_board_idx = 0;
        break;
    case MenuId::ThreadBookmarks:
    case MenuId::BoardBookmarks:
    case MenuId::DeleteThreadBookmark:
    case MenuId::DeleteBoardBookmark:
    case MenuId::Threads:
    case MenuId::Reading:
        buildContentItems();
        break;
    case MenuId::HelpTopics:
        m_items = m_ctx.help.getTops();
        break;
    case MenuId::VoiceOptions: {
        // Volume, speed and pitch use offset 0, so each stored value is the item index itself. A
        // value out of range names an empty item in the joined suffix.
        const QString vol = optionItem(QString::fromUtf16(findOptionList(MenuId::Volume)->items),
                                       m_ctx.settings.intValue(Setting::VolumeLevel));
        const QString spd = optionItem(QString::fromUtf16(findOptionList(MenuId::Speed)->items),
                                       m_ctx.settings.intValue(Setting::SpeedLevel));
        const QString pitch = optionItem(QString::fromUtf16(findOptionList(MenuId::Pitch)->items),
                                         m_ctx.settings.intValue(Setting::PitchLevel));
        m_suffix = QStringLiteral("、現在の設定は「") + vol + QStringLiteral("」、「") + spd + QStringLiteral("」、「")
            + pitch + QStringLiteral("」、です。");
        break;
    }
    case MenuId::ReadingItems: {
        QStringList parts;
        // For each item k, the k-th submenu in the row supplies an option list, and the stored
        // value plus 1 names its current choice. Every submenu in that row needs an OptionLists
        // entry, because list is used without a null check.
        for (int k = 1; k < m_items.size(); ++k) {
            const OptionList *list = findOptionList(menuInRow(firstSubmenu(m_menu), k));
            parts << optionItem(QString::fromUtf16(list->items), m_ctx.settings.intValue(list->setting) + 1);
        }
        m_suffix = QStringLiteral("、現在の設定は「") + parts.join(QStringLiteral("」、「")) + QStringLiteral("」、です。");
        break;
    }
    case MenuId::SpeechEngine: {
        SpeechControl &control = m_ctx.speech.control();
        // Listing every voice keeps the speech server busy for a second or two, once: the user
        // hears why instead of waiting in silence.
        if (control.listsMoreEngines()) {
            m_ctx.speech.speakText(EngineListNotice);
            control.listAllEngines();
        }
        // Item i is engine i, written as its mode name followed by its product name in
        // parentheses. The stored engine number is used as the cursor directly.
        m_items = QStringList{QString()};
        for (int i = 1; i <= control.engineCount(); ++i)
            m_items << control.modeName(i) + QStringLiteral("  (") + control.productName(i) + QLatin1Char(')');
        m_idx = m_ctx.settings.intValue(Setting::SpeechEngine);
        if (m_idx >= 1 && m_idx <= getItemNum())
            m_suffix = currentSuffix(m_items[m_idx]);
        break;
    }
    case MenuId::FontSize: {
        // The cursor goes to the first item equal to the stored font size. When no item matches,
        // it stays at 0 and no suffix is set.
        m_idx = 0;
        const QString size = m_ctx.settings.value(Setting::FontSize);
        for (int i = 1; i <= getItemNum() && m_idx == 0; ++i) {
            if (TextCompare::equal(m_items[i], size))
                m_idx = i;
        }
        if (m_idx > 0)
            m_suffix = currentSuffix(m_items[m_idx]);
        break;
    }
    case MenuId::Boards:
        m_items = m_blist->getBoardNames(m_category_idx);
        break;
    case MenuId::OrcaUse:
        if (m_ctx.orca) {
            // The rollback sets m_asking_orca only for this query and restores the old value when
            // the block ends. Item 1 means Orca is silenced, item 2 that it is not. Without an
            // Orca handle, neither the cursor nor the suffix is set.
            const QScopedValueRollback<bool> asking(m_asking_orca, true);
            m_idx = m_ctx.orca->isSilenced() ? 1 : 2;
            m_suffix = currentSuffix(m_items[m_idx]);
        }
        break;
    case MenuId::HelpSubtopics:
        m_text = QStringLiteral("ヘルプ：") + m_ctx.help.getTop(m_help_top);
        m_items = m_ctx.help.getSubs(m_help_top);
        m_help_reading = false;
        break;
    case MenuId::HelpReading:
        // The help subtopic names stay as the items.
        m_items = m_ctx.help.getSubs(m_help_top);
        // Speech stops before the subtopic's name and text are put together as the reading text.
        m_ctx.speech.stopSpeak();
        m_text = getItem(m_help_sub) + QStringLiteral("\r\n") + m_ctx.help.getText(m_help_top, m_help_sub);
        break;
    default:
        break;
    }
}

// Handles Enter in an option menu. Menus with their own actions are handled in the first switch.
// Every other OptionLists menu stores k minus its offset and speaks the choice. Returns false only
// for a menu that neither part covers.
bool VoiceMenu::enterOption(int k)
{
    switch (m_menu) {
    case MenuId::Options:
        // Items 1 to 7 open the submenus of the row. Item 8 edits the proxy, 9 opens the home
        // page, and 10 the Orca menu. Any other k does nothing.
        if (k >= 1 && k <= 7)
            setMenu(menuInRow(firstSubmenu(m_menu), k));
        else if (k == 8)
            enterProxyDialog();
        else if (k == 9)
            openUrl(m_ctx.homePage);
        else if (k == 10)
            setMenu(MenuId::OrcaUse);
        return true;
    case MenuId::OrcaUse:
        enterOrcaUse(k);
        return true;
    case MenuId::VoiceOptions:
        // The voice menus 1-4 are a row of menu numbers; the kanji reading menu came later.
        setMenu(k == 5 ? MenuId::KanjiReading : menuInRow(firstSubmenu(m_menu), k));
        return true;
    case MenuId::ReadingItems:
    case MenuId::LowVision:
        setMenu(menuInRow(firstSubmenu(m_menu), k));
        return true;
    case MenuId::SpeechEngine: {
        m_text = m_items[k] + QStringLiteral("に設定しました。");
        m_ctx.settings.setValue(Setting::SpeechEngine, QString::number(k));
        // m_protalker records whether the chosen engine's product name equals the name compared
        // here.
        m_protalker = TextCompare::equal(m_ctx.speech.control().productName(k), QStringLiteral("ProTALKER"));
        return true;
    }
    case MenuId::FontSize: {
        const QString size = m_items[k];
        m_text = size + QStringLiteral("に設定しました。");
        m_ctx.settings.setValue(Setting::FontSize, size);
        // A font size above 27 also stores and applies the maximized window. The WindowSize menu
        // below refuses the standard size for such fonts.
        if (size.toInt() > 27) {
            m_ctx.settings.setValue(Setting::WindowSize, QStringLiteral("1"));
            m_ctx.view.setMaximized(true);
        }
        m_ctx.view.switchFontSize();
        return true;
    }
    default:
        break;
    }

    const OptionList *list = findOptionList(m_menu);
    if (!list)
        return false;
    // While the font is above 27, choosing the standard size is refused and nothing is stored.
    if (m_menu == MenuId::WindowSize && m_ctx.settings.intValue(Setting::FontSize) > 27 && k == 1) {
        m_text = QStringLiteral("フォント28以上では最大化のみとなります");
        return true;
    }
    // Example: choosing item 2 in SwapLeftRight, offset 1, stores 1.
    m_ctx.settings.setValue(list->setting, QString::number(k - list->offset));
    m_text = m_items[k] + QStringLiteral("に設定しました。");
    switch (m_menu) {
    case MenuId::ProxyUse:
        // initHttp runs again after the new proxy choice is stored.
        initHttp();
        break;
    case MenuId::ScreenReaderUse: {
        // A running screen reader follows at once; Orca may be asked over D-Bus meanwhile.
        const QScopedValueRollback<bool> asking(m_asking_orca, true);
        m_ctx.screenReaders.followSetting();
        break;
    }
    case MenuId::Colors:
        m_ctx.view.switchColor();
        break;
    case MenuId::WindowSize:
        m_ctx.view.setMaximized(m_ctx.settings.value(Setting::WindowSize) == QLatin1String("1"));
        m_ctx.view.switchFontSize();
        break;
    default:
        break;
    }
    return true;
}

// Item 1 silences Orca for this window, and any other item restores it. Each outcome maps to
// exactly one spoken text.
void VoiceMenu::enterOrcaUse(int k)
{
    using Outcome = OrcaSettings::Outcome;
    if (!m_ctx.orca) {
        m_text = QStringLiteral("Orcaの設定はここからは変更できません。");
        return;
    }
    const bool silence = k == 1;
    Outcome outcome;
    {
        // The braces limit the rollback to the call, so m_asking_orca has its old value back
        // before the message is chosen.
        const QScopedValueRollback<bool> asking(m_asking_orca, true);
        outcome = silence ? m_ctx.orca->silence() : m_ctx.orca->restore();
    }
    const QString done = silence ? QStringLiteral("Orcaがこのウィンドウを読み上げないように設定しました")
                                 : QStringLiteral("Orcaがこのウィンドウを読み上げるように戻しました");
    switch (outcome) {
    case Outcome::Done:
        m_text = done + QStringLiteral("。");
        break;
    case Outcome::DoneNextTime:
        // Orca reads its per-application file when the window becomes active again.
        m_text = done + QStringLiteral("、ほかのウィンドウに切り替えて戻ると有効になります。");
        break;
    case Outcome::AlreadyDone:
        m_text = QStringLiteral("すでにOrcaがこのウィンドウを読み上げない設定になっています。");
        break;
    case Outcome::NothingToUndo:
        m_text = QStringLiteral("Talvoroが変更したOrcaの設定はありません。");
        break;
    case Outcome::ForeignFile:
        m_text = QStringLiteral("Talvoroが作ったものではないOrcaの設定ファイルがあるので、変更しませんでした。");
        break;
    case Outcome::NoOrca:
        m_text = QStringLiteral("Orcaが見つからないので、設定しませんでした。");
        break;
    case Outcome::Failed:
        m_text = QStringLiteral("Orcaの設定を変更できませんでした。");
        break;
    }
}

// An empty dialog result counts as a cancel. A valid address is stored, and initHttp runs only
// when the stored proxy use is "1".
void VoiceMenu::enterProxyDialog()
{
    m_ctx.view.openDialog();
    const QString result = m_ctx.view.lineEditDialog(
        QStringLiteral("プロキシ設定ダイアログ"),
        QStringLiteral("プロキシアドレスとポートを半角コロンで区切って記入してください"),
        m_ctx.settings.value(Setting::ProxyAddress));
    m_ctx.view.closeDialog();

    if (result.isEmpty()) {
        m_text = QStringLiteral("キャンセルしました");
        return;
    }
    if (!ProxyAddress::isValid(result)) {
        m_text = QStringLiteral("アドレスとポートの記述が不正なので登録に失敗しました");
        return;
    }
    m_text = QStringLiteral("プロキシを登録しました");
    m_ctx.settings.setValue(Setting::ProxyAddress, result);
    if (m_ctx.settings.value(Setting::UseProxy) == QLatin1String("1"))
        initHttp();
}
