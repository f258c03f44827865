// Reading actions and commands on the current item.
// The operations that need thread data, bookmarks, the message text or the dialogs are wired
// as those pieces land; until then they have nothing to act on and do nothing.
#include "menu/VoiceMenu.h"

#include <QDir>

#include "board/CHttp.h"
#include "menu/MainWindowPort.h"
#include "platform/Sound.h"
#include "platform/UrlOpener.h"
#include "speech/Speech.h"

bool VoiceMenu::Read_Message(bool /*force_read*/)
{
    // Nothing is read before a thread can be opened.
    return false;
}

int VoiceMenu::Run_AllRead(int /*read_no*/)
{
    // With no thread bookmarks there is nothing to run through.
    return 0;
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

// The three jumps act only while a thread is read (menu 35).
void VoiceMenu::Jump_NextParagraph(bool /*backword*/) {}
void VoiceMenu::Jump_NextLink(bool /*backword*/) {}
void VoiceMenu::Jump_NextLine(bool /*backword*/) {}

void VoiceMenu::Read_AllInfo()
{
    if (m_idx <= 0 || m_idx > Get_ItemNum())
        return;
    const QString item = m_items[m_idx];
    if ((m_menu >= 19 && m_menu <= 22) || m_menu == 30 || m_menu == 36)
        m_text = item;
    else
        m_text = QString::number(m_idx) + QLatin1Char(',') + item;
    speak(m_text);
}

void VoiceMenu::Reload(bool /*Silent*/)
{
    // Reloading acts on an open thread or thread list only.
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
