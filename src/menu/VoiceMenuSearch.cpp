// Searching the current menu (literally, or by romaji through C/Migemo) and its hit menu.
#include "menu/VoiceMenu.h"

#include "base/Cp932.h"
#include "base/Regex.h"
#include "menu/MainWindowPort.h"

QString VoiceMenu::searchPattern() const
{
    // Romaji (only single-byte characters) goes through C/Migemo when it answered at start; a
    // key with a NUL does not (C/Migemo would read it only up to there).
    if (m_ctx.view.migemoLoaded() && Cp932::byteLength(m_find_text) == m_find_text.size()
        && !m_find_text.contains(QChar(0))) {
        QString pattern = m_ctx.view.migemoQuery(m_find_text);
        // The answer may end in a line break; a pattern's own last character stays.
        while (!pattern.isEmpty() && pattern.back().isSpace())
            pattern.chop(1);
        pattern.remove(QStringLiteral("|:-)"));
        if (!pattern.isEmpty() && Regex(pattern).isValid())
            return pattern;
    }
    return Regex::escape(m_find_text);
}

void VoiceMenu::runSearch()
{
    // The origin menu's items are still in m_items here.
    const QStringList originItems = m_items;
    const Regex pattern(searchPattern());
    QStringList texts{QString()};
    m_find_hits = {0};
    const auto consider = [&](const QString &text, int source) {
        if (pattern.test(text)) {
            texts << text;
            m_find_hits << source;
        }
    };
    if (m_find_origin == MenuId::Reading) {
        for (int i = 1; i <= m_tdata->getMessageLoadedNum(); ++i) {
            int idx = i;
            consider(m_tdata->getFindMessage(idx, false), i);
        }
    } else if (m_find_origin == MenuId::Categories) {
        for (int i = 1; i <= m_blist->getAllBoardNum(); ++i)
            consider(m_blist->getCategoryBoard(i), i);
    } else {
        for (int i = 1; i < originItems.size(); ++i)
            consider(originItems[i], i);
    }

    const int hits = int(m_find_hits.size()) - 1;
    if (hits == 0) {
        setMenu(MenuId::Back);
        m_text = QStringLiteral("見つかりません");
    } else if (hits == 1) {
        int h = m_find_hits[1];
        setMenu(MenuId::Back);
        if (m_find_origin == MenuId::Categories) {
            select(m_blist->getCategoryIdx(h), true);
            enter();
            h = m_blist->getBoardIdx(h);
        }
        select(h, true);
    } else {
        m_items = texts;
        m_text = QString::number(hits) + QStringLiteral("件です");
    }
}

bool VoiceMenu::enterSearchHit(int k)
{
    const int h = m_find_hits.value(k);
    setMenu(MenuId::Back);
    switch (m_find_origin) {
    case MenuId::Reading:
        m_tdata->setIndex(h);
        return enterContent(m_idx);
    case MenuId::Categories:
        m_category_idx = m_idx = m_blist->getCategoryIdx(h);
        setMenu(MenuId::Boards);
        m_board_idx = m_idx = m_blist->getBoardIdx(h);
        return enterAction();
    default:
        m_idx = h;
        return enterAction();
    }
}

void VoiceMenu::find()
{
    if (m_menu == MenuId::SearchResults || getItemNum() == 0)
        return;
    m_reading_on = false;
    m_ctx.view.openDialog();
    const QString result = m_ctx.view.findDialog();
    m_ctx.view.closeDialog();
    if (result == QLatin1String("__escape_cancel__")) {
        speak(QStringLiteral("キャンセル"));
        return;
    }
    m_find_origin = m_menu;
    if (!result.isEmpty())
        m_find_text = result; // an empty text searches again for the last one
    setMenu(MenuId::SearchResults);
    speak(m_text);
    m_ctx.view.updateList();
}
