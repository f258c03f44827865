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

bool VoiceMenu::Read_Message(bool force_read)
{
    if (m_ready && m_reading_on && (m_tdata->Have_Message() || m_mdata.Have_Message())) {
        if (!m_reading) {
            m_reading = true;
            m_mdata.ExitInstance(); // a run starts with a freshly prepared message
        }
        if (force_read || !m_mdata.Have_Message()) {
            if (force_read)
                m_tdata->Rewind_Index();
            m_tdata->Move_Index(1);
            // A read position that could not be stored is said before the message, once.
            if (m_tdata->takeSaveFailure())
                m_skip_prefix.prepend(SaveFailed);
            prepareCurrentMessage();
            m_ctx.view.setMessageText(m_mdata.Get_OrgMessagesText(), 0, 0);
            m_idx = m_tdata->Get_MessageCurrentNum();
        }
        if (m_mdata.Have_Message() && m_reading) {
            m_last_sentence = m_mdata.Get_Message(1, m_last_kind, false);
            if (!m_skip_prefix.isEmpty()) {
                m_last_sentence = m_skip_prefix + m_last_sentence;
                m_skip_prefix.clear();
            }
            m_ctx.speech.SpeakText(m_last_sentence, false, m_last_kind);
            m_idx = m_tdata->Get_MessageCurrentNum();
        }
        return true;
    }
    if (m_ready && !m_tdata->Have_Message()) {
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
    int current = -1;
    const QString header = m_tdata->Get_OrgHeader(current);
    m_mdata.InitInstance(m_ctx.settings, m_tdata->Get_OrgBody(current), header,
                         m_tdata->Get_ReadHeader(current, false, false, false));
}

int VoiceMenu::Run_AllRead(int read_no)
{
    const int count = m_bmlist ? m_bmlist->Get_Num() : 0;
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
        Set_Menu(MenuId::Main);
        Set_Menu(MenuId::ThreadBookmarks);
        m_text = QStringLiteral("全ブックマークスレッドを読み上げ完了");
    } else {
        Set_Menu(MenuId::Main);
        Set_Menu(MenuId::ThreadBookmarks);
        ++m_allread_pos;
        m_idx = m_allread_pos;
        int idx = m_allread_pos;
        m_text = m_bmlist->Get_ItemText(idx);
    }
    speak(m_text);
    return m_allread_pos;
}

void VoiceMenu::Stop_AllRead()
{
    m_allread = false;
    m_allread_pos = 0;
}

void VoiceMenu::Stop_Read()
{
    m_reading_on = false;
    m_reading = false;
    m_help_reading = false;
    m_ctx.speech.StopSpeak();
}

void VoiceMenu::Open_URL(const QString &url)
{
    m_reading_on = false;
    m_reading = false;
    m_text = QStringLiteral("URLオープン");
    m_ctx.speech.StopSpeak();
    m_ctx.sound.playToEnd(QDir(m_ctx.soundDir).filePath(QStringLiteral("ir_begin.wav")));
    m_ctx.urlOpener.open(url);
}

void VoiceMenu::Open_Link(const QString &text, PartKind kind)
{
    if (kind == PartKind::MailAddress) {
        m_reading_on = false;
        m_reading = false;
        m_text = QStringLiteral("メールオープン");
        m_ctx.speech.StopSpeak();
        m_ctx.sound.playToEnd(QDir(m_ctx.soundDir).filePath(QStringLiteral("ir_begin.wav")));
        m_ctx.urlOpener.open(QStringLiteral("mailto:") + text);
    } else if (kind == PartKind::Link) {
        // A link written without some of the first letters of "http://" is completed.
        static const Regex shortScheme(QStringLiteral("^h?t?tp://"));
        Open_URL(shortScheme.replace(text, QStringLiteral("http://")));
    }
}

// The three jumps act only while a thread is read (the reading menu).
void VoiceMenu::Jump_NextParagraph(bool backword)
{
    if (!m_ready || m_menu != MenuId::Reading)
        return;
    const int c = m_mdata.Get_Index();
    const int a = m_mdata.Get_NextParagraph(backword);
    if (a == 0) {
        m_text = backword ? QStringLiteral("これより前に段落はありません") : QStringLiteral("これよりあとに段落はありません");
        speak(m_text);
        return;
    }
    m_skip_prefix = (backword ? QStringLiteral("マイナス") : QString()) + QString::number(std::abs(a - c))
        + QStringLiteral("文スキップ、");
    m_mdata.Set_Index(a - 1);
    m_ctx.speech.StopSpeak();
    if (!m_reading)
        m_ctx.view.Update_List();
}

void VoiceMenu::Jump_NextLink(bool backword)
{
    if (!m_ready || m_menu != MenuId::Reading)
        return;
    const int a = m_mdata.Get_NextLink(backword);
    if (a == 0) {
        m_text = backword ? QStringLiteral("これより前にリンクはありません") : QStringLiteral("これよりあとにリンクはありません");
        speak(m_text);
        return;
    }
    if (m_reading) {
        m_ctx.speech.StopSpeak();
        PartKind kind = PartKind::Plain;
        m_mdata.Get_Message(a - 1, kind, true);
    }
}

void VoiceMenu::Jump_NextLine(bool backword)
{
    if (!m_ready || m_menu != MenuId::Reading)
        return;
    const int c = m_mdata.Get_MessageCurrentNum();
    m_ctx.speech.StopSpeak();
    PartKind kind = PartKind::Plain;
    m_mdata.Get_Message(backword ? c - 2 : c, kind, true);
}

void VoiceMenu::Read_AllInfo()
{
    if (m_idx <= 0 || m_idx > Get_ItemNum())
        return;
    const QString item = m_items[m_idx];
    if (m_menu == MenuId::Reading)
        m_text = m_tdata->Get_AllReadMessage(m_tdata->Get_MessageCurrentNum());
    else if ((m_menu >= MenuId::Volume && m_menu <= MenuId::SpeechEngine) || m_menu == MenuId::FontSize || m_menu == MenuId::SearchResults)
        m_text = item;
    else
        m_text = QString::number(m_idx) + QLatin1Char(',') + item;
    speak(m_text);
}

void VoiceMenu::Reload(bool Silent)
{
    if (!m_ready || m_offline)
        return;
    if (m_menu == MenuId::Reading) {
        if (!Silent) {
            m_text = QStringLiteral("リロードします");
            speak(m_text);
        }
        m_tdata->Download(true);
        Set_Menu(MenuId::Reading);
        m_idx = m_tdata->Get_MessageMaxNum();
        m_ctx.view.Update_List();
        // The log stays after a failed reload: the failure, then its message count.
        const ThreadData::Fetch fetch = m_tdata->lastFetch();
        if (fetch == ThreadData::Fetch::Failed || fetch == ThreadData::Fetch::Cancelled) {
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
        const bool ok = m_tlist->InitInstance(m_ctx.web, m_blist->Get_BoardUrl(m_category_idx, m_board_idx),
                                              m_board_path, *m_bmlist, m_offline);
        Set_Menu(MenuId::Threads);
        m_idx = 0;
        m_ctx.view.Update_List();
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

void VoiceMenu::Update_Progress()
{
    const float p = m_ctx.web.Get_Progress();
    m_ctx.view.setProgress(p <= 0 ? 0.0 : double(p));
}

void VoiceMenu::Cancel_Download()
{
    m_ctx.web.Abort();
}

void VoiceMenu::Write_Message() {}
void VoiceMenu::Create_Thread() {}
void VoiceMenu::Open_EditModeViewer() {}
