// The write dialog: a reply to the thread being read, a new thread on the open board.
#include "menu/VoiceMenu.h"

#include <QCoreApplication>
#include <QDateTime>

#include "menu/MainWindowPort.h"
#include "post/Poster.h"
#include "post/WriteSession.h"
#include "speech/Speech.h"

void VoiceMenu::writeMessage()
{
    if (!m_ready || m_menu != MenuId::Reading || m_offline)
        return;
    m_reading_on = false;
    openWriteDialog(false);
}

void VoiceMenu::createThread()
{
    if (!m_ready || m_menu != MenuId::Threads || m_offline)
        return;
    openWriteDialog(true);
}

void VoiceMenu::openWriteDialog(bool newThread)
{
    bool machi = false;
    const QString url = newThread ? getBoardUrl(machi) : threadUrl(machi);
    if (url.isEmpty())
        return;
    Poster poster(m_ctx.web, [] { return QDateTime::currentSecsSinceEpoch(); });
    Speech &speech = m_ctx.speech;
    WriteSession session(
        speech, m_ctx.config, poster, [] { return QDateTime::currentDateTime(); },
        [&speech] { return speech.m_SpeechDone; }, [] { QCoreApplication::processEvents(); });
    session.open(url, machi, newThread);
    m_ctx.view.openDialog();
    m_ctx.view.writeDialog(session);
    m_ctx.view.closeDialog();
    // The thread or board is read again with the new post in it.
    if (session.posted())
        reload(true);
}
