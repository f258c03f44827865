// Reading actions and commands on the current item.
// The operations that need thread data, bookmarks, the message text or the dialogs are wired
// as those pieces land; until then they have nothing to act on and do nothing.
#include "menu/VoiceMenu.h"

#include <QDir>
#include <cstdlib>

#include "base/Regex.h"
#include "menu/UserSettings.h"

#include "board/HttpClient.h"
#include "menu/MainWindowPort.h"
#include "platform/Sound.h"
#include "platform/UrlOpener.h"
#include "speech/Speech.h"

// Speaks the next part of the current message. It moves to the next message when the prepared one
// is used up or force_read is set, and returns true while there was something to read. When the
// thread has no message left, it announces completion, or no new messages if no run had started,
// and turns reading off.
bool VoiceMenu::readMessage(bool force_read)
{
    if (m_ready && m_reading_on && (m_tdata->haveMessage() || m_mdata.haveMessage())) {
        if (!m_reading) {
            m_reading = true;
            m_mdata.clear(); // a run starts with a freshly prepared message
        }
        if (force_read || !m_mdata.haveMessage()) {
            // force_read rewinds the thread index first, and moveIndex(1) then steps on from
            // there.
            if (force_read)
                m_tdata->rewindIndex();
            m_tdata->moveIndex(1);
            // A read position that could not be stored is said before the message, once.
            if (m_tdata->takeSaveFailure())
                m_skip_prefix.prepend(SaveFailed);
            prepareCurrentMessage();
            m_ctx.view.setMessageText(m_mdata.getOrgMessagesText(), 0, 0);
            m_idx = m_tdata->getMessageCurrentNum();
        }
        if (m_mdata.haveMessage() && m_reading) {
            // The next part is taken and its kind stored in m_last_kind. Enter in the reading menu
            // later uses both to open a link or mail address.
            m_last_sentence = m_mdata.getMessage(1, m_last_kind, false);
            if (!m_skip_prefix.isEmpty()) {
                m_last_sentence = m_skip_prefix + m_last_sentence;
                m_skip_prefix.clear();
            }
            m_ctx.speech.speakText(m_last_sentence, false, m_last_kind);
            m_idx = m_tdata->getMessageCurrentNum();
        }
        return true;
    }
    if (m_ready && !m_tdata->haveMessage()) {
        if (m_reading_on) {
            m_text = m_reading ? QStringLiteral("読み上げ完了") : QStringLiteral("新着メッセージはありません");
            speak(m_text);
        }
        m_reading_on = false;
    }
    m_reading = false;
    return false;
}

void VoiceMenu::prepareCurrentMessage()
{
    // Loads a message into m_mdata: its body, original header and spoken header, with -1 passed as
    // the message number to all three getters.
    int current = -1;
    const QString header = m_tdata->getOrgHeader(current);
    m_mdata.initialize(m_ctx.settings, m_tdata->getOrgBody(current), header,
                         m_tdata->getReadHeader(current, false, false, false));
}

// Steps through the thread bookmarks, one per call: each call moves to the next bookmark and
// speaks its item. After the last one, or at a negative position, it stops, returns to the
// bookmark menu and announces completion. A nonzero read_no sets the position, but the first call
// of a run resets it to 0. Example: with 3 bookmarks, calls give positions 1, 2 and 3, then the
// fourth finds 3 == count and ends.
int VoiceMenu::runAllRead(int read_no)
{
    const int count = m_bmlist ? m_bmlist->getNum() : 0;
    if (count == 0)
        return 0;
    if (read_no != 0)
        m_allread_pos = read_no;
    if (!m_allread) {
        m_allread = true;
        m_allread_pos = 0;
    }
    if (m_allread_pos == count || m_allread_pos < 0) {
        m_allread = false;
        m_allread_pos = 0;
        m_reading_on = false;
        m_reading = false;
        // Passing through Main zeroes the category and board numbers before the bookmark menu is
        // built.
        setMenu(MenuId::Main);
        setMenu(MenuId::ThreadBookmarks);
        m_text = QStringLiteral("全ブックマークスレッドを読み上げ完了");
    } else {
        setMenu(MenuId::Main);
        setMenu(MenuId::ThreadBookmarks);
        ++m_allread_pos;
        m_idx = m_allread_pos;
        int idx = m_allread_pos;
        m_text = m_bmlist->getItemText(idx);
    }
    speak(m_text);
    return m_allread_pos;
}

void VoiceMenu::stopAllRead()
{
    m_allread = false;
    m_allread_pos = 0;
}

void VoiceMenu::stopRead()
{
    m_reading_on = false;
    m_reading = false;
    m_help_reading = false;
    m_ctx.speech.stopSpeak();
}

// Reading stops, and the start sound plays to its end before the URL is handed to the opener.
void VoiceMenu::openUrl(const QString &url)
{
    m_reading_on = false;
    m_reading = false;
    m_text = QStringLiteral("URLオープン");
    m_ctx.speech.stopSpeak();
    m_ctx.sound.playToEnd(QDir(m_ctx.soundDir).filePath(QStringLiteral("ir_begin.wav")));
    m_ctx.urlOpener.open(url);
}

void VoiceMenu::openLink(const QString &text, PartKind kind)
{
    if (kind == PartKind::MailAddress) {
        m_reading_on = false;
        m_reading = false;
        m_text = QStringLiteral("メールオープン");
        m_ctx.speech.stopSpeak();
        m_ctx.sound.playToEnd(QDir(m_ctx.soundDir).filePath(QStringLiteral("ir_begin.wav")));
        m_ctx.urlOpener.open(QStringLiteral("mailto:") + text);
    } else if (kind == PartKind::Link) {
        // A link written without some of the first letters of "http://" is completed.
        static const Regex shortScheme(QStringLiteral("^h?t?tp://"));
        openUrl(shortScheme.replace(text, QStringLiteral("http://")));
    }
}

// The three jumps act only while a thread is read (the reading menu).
void VoiceMenu::jumpNextParagraph(bool backword)
{
    if (!m_ready || m_menu != MenuId::Reading)
        return;
    const int c = m_mdata.getIndex();
    const int a = m_mdata.getNextParagraph(backword);
    if (a == 0) {
        m_text = backword ? QStringLiteral("これより前に段落はありません") : QStringLiteral("これよりあとに段落はありません");
        speak(m_text);
        return;
    }
    // The spoken skip count is the distance between the current and target parts, marked minus
    // when going back. Example: c 3 and a 7 give "4文スキップ、". It is said before the next part read.
    m_skip_prefix = (backword ? QStringLiteral("マイナス") : QString()) + QString::number(std::abs(a - c))
        + QStringLiteral("文スキップ、");
    // The index is set one before a, and speech stops so that reading continues from there.
    m_mdata.setIndex(a - 1);
    m_ctx.speech.stopSpeak();
    // When no run is in progress, the list view is refreshed to show the new position.
    if (!m_reading)
        m_ctx.view.updateList();
}

void VoiceMenu::jumpNextLink(bool backword)
{
    if (!m_ready || m_menu != MenuId::Reading)
        return;
    const int a = m_mdata.getNextLink(backword);
    if (a == 0) {
        m_text = backword ? QStringLiteral("これより前にリンクはありません") : QStringLiteral("これよりあとにリンクはありません");
        speak(m_text);
        return;
    }
    // During reading, speech stops and the message position is moved with getMessage(a - 1, …,
    // true). Otherwise only the search for a link runs.
    if (m_reading) {
        m_ctx.speech.stopSpeak();
        PartKind kind = PartKind::Plain;
        m_mdata.getMessage(a - 1, kind, true);
    }
}

void VoiceMenu::jumpNextLine(bool backword)
{
    if (!m_ready || m_menu != MenuId::Reading)
        return;
    const int c = m_mdata.getMessageCurrentNum();
    m_ctx.speech.stopSpeak();
    PartKind kind = PartKind::Plain;
    // Backward passes c - 2 and forward passes c. Example: with c 5, these are 3 and 5.
    m_mdata.getMessage(backword ? c - 2 : c, kind, true);
}

// Speaks the full text of the current item. While reading, this is the whole message. In the menus
// from Volume to SpeechEngine (by MenuId order), FontSize and search results, it is the bare item.
// Elsewhere it is the number and item, such as "3,item".
void VoiceMenu::readAllInfo()
{
    if (m_idx <= 0 || m_idx > getItemNum())
        return;
    const QString item = m_items[m_idx];
    if (m_menu == MenuId::Reading)
        m_text = m_tdata->getAllReadMessage(m_tdata->getMessageCurrentNum());
    else if ((m_menu >= MenuId::Volume && m_menu <= MenuId::SpeechEngine) || m_menu == MenuId::FontSize || m_menu == MenuId::SearchResults)
        m_text = item;
    else
        m_text = QString::number(m_idx) + QLatin1Char(',') + item;
    speak(m_text);
}

void VoiceMenu::reload(bool Silent)
{
    // Works only online. In the reading menu, the thread is downloaded again and the cursor set to
    // the last message. In the thread menu, the list is reloaded and the cursor reset to 0. Silent
    // suppresses the announcements, but never the spoken save failure.
    if (!m_ready || m_offline)
        return;
    if (m_menu == MenuId::Reading) {
        if (!Silent) {
            m_text = QStringLiteral("リロードします");
            speak(m_text);
        }
        m_tdata->download(true);
        setMenu(MenuId::Reading);
        m_idx = m_tdata->getMessageMaxNum();
        m_ctx.view.updateList();
        // The log stays after a failed reload: the failure, then its message count.
        const ThreadData::Fetch fetch = m_tdata->lastFetch();
        if (fetch == ThreadData::Fetch::Failed || fetch == ThreadData::Fetch::Cancelled) {
            // The failure goes before m_text as rebuilt by setMenu, which holds the message count.
            m_text = downloadFailure(QStringLiteral("スレッドデータのダウンロードに失敗しました。")) + m_text;
            if (!Silent)
                speak(m_text);
        }
        if (m_tdata->takeSaveFailure())
            speak(SaveFailed);
        if (!Silent)
            m_reading_on = true;
    } else if (m_menu == MenuId::Threads) {
        if (!Silent)
            speak(QStringLiteral("リロードします"));
        setBoardPath(m_category_idx, m_board_idx);
        const bool ok = loadThreadList();
        setMenu(MenuId::Threads);
        m_idx = 0;
        m_ctx.view.updateList();
        // Reloading is online: a failed download, or a board whose threads are all gone.
        const QString trouble = threadListTrouble(ok);
        if (!trouble.isEmpty()) {
            m_text = trouble;
            if (!Silent)
                speak(m_text);
        } else if (!m_tlist->listStored()) {
            speak(SaveFailed);
        }
    }
}

void VoiceMenu::updateProgress()
{
    const float p = m_ctx.web.getProgress();
    // A progress of zero or below is shown as 0.
    m_ctx.view.setProgress(p <= 0 ? 0.0 : double(p));
}

void VoiceMenu::cancelDownload()
{
    m_ctx.web.abort();
}

