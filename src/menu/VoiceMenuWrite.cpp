// The write dialog: a reply to the thread being read, a new thread on the open board.
#include "menu/VoiceMenu.h"

#include <QCoreApplication>
#include <QDateTime>

#include "board/BoardService.h"
#include "board/HttpClient.h"
#include "menu/MainWindowPort.h"
#include "post/PostLimits.h"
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

PostLimits VoiceMenu::boardLimits()
{
    // What the board states of its limits; a board that states nothing (or cannot be asked) has none.
    bool machi = false;
    const QString board = BoardService::currentAddress(getBoardUrl(machi));
    if (board.isEmpty())
        return {};
    QString location;
    QString nkf;
    return PostLimits::parse(m_ctx.web.get2(board + QStringLiteral("SETTING.TXT"), QString(), location, nkf));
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
    if (!machi)
        session.setLimits(boardLimits());
    m_ctx.view.openDialog();
    m_ctx.view.writeDialog(session);
    m_ctx.view.closeDialog();
    // The thread or board is read again with the new post in it.
    if (session.posted())
        reload(true);
}
