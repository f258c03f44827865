// The main window's key handler: keys become voice-menu commands.
#include "shell/MainLoop.h"
#include "shell/VirtualKey.h"

#include <QCoreApplication>
#include <limits>

#include "menu/VoiceMenu.h"
#include "shell/KeyTable.h"
#include "shell/MainView.h"
#include "speech/Speech.h"

namespace
{

using namespace VirtualKey;

// The digit of a main-keyboard or keypad digit key, or -1.
int digitOf(int vk)
{
    if (vk >= '0' && vk <= '9')
        return vk - '0';
    if (vk >= 96 && vk <= 105)
        return vk - 96;
    return -1;
}

int decimalDigits(qint64 n)
{
    return int(QString::number(n).size());
}

} // namespace

void MainLoop::setModifiers(bool ctrl, bool shift)
{
    m_ctrl = ctrl;
    m_shift = shift;
}

void MainLoop::queueCommand(int code, int key)
{
    if (m_cmd_count == 0)
        m_cmd_key = key;
    if (m_cmd_count >= 0 && m_cmd_count < QueueSize)
        m_cmd_queue[size_t(m_cmd_count)] = code;
    // Past the queue's end the count only has to stay above one.
    if (m_cmd_count <= QueueSize)
        ++m_cmd_count;
    // Every command of one window is served by the same tick: a running timer is not restarted.
    if (!m_timerMouse.isActive())
        m_timerMouse.start();
}

void MainLoop::onKeyEvent(int KeyCode, bool KeyDown, bool Extension, bool alt, bool &Cancel)
{
    // The main window never swallows a key, and the extended flag changes nothing here.
    Q_UNUSED(Extension);
    Q_UNUSED(Cancel);
    if (KeyDown)
        keyDown(KeyCode, alt);
    else
        keyUp(KeyCode);
}

void MainLoop::keyUp(int KeyCode)
{
    if (VMenu.isMenuFixed())
        return;
    const bool digit = digitOf(KeyCode) >= 0;
    if (!m_busy) {
        m_busy = true;
        if (digit) {
            // Once as many digits are typed as the item count has, the jump comes at once.
            const bool complete = decimalDigits(m_typed_no) == decimalDigits(VMenu.getItemNum());
            m_timerNumber.stop();
            m_timerNumber.setInterval(complete ? 1 : 400);
            m_timerNumber.start();
        } else if (KeyCode == VkF1) {
            m_big_step = false;
        }
        m_busy = false;
        if (!digit)
            m_typed_no = 0;
    }
    updateCounters(VMenu.getIndex(), VMenu.getItemNum());
}

void MainLoop::resendAlt(int KeyCode, bool alt)
{
    m_view.setHookEnabled(false);
    m_keytable.emitCommand2(KeyCode, m_ctrl, m_shift, alt);
    QCoreApplication::processEvents();
    m_view.setHookEnabled(true);
}

void MainLoop::step(int n)
{
    VMenu.stopHelpRead();
    VMenu.select(n, false);
    const int idx = VMenu.getIndex();
    if (idx > 0 && m_view.listCount() >= idx) {
        m_view.setListSelection(idx - 1);
        updateCounters(idx, VMenu.getItemNum());
        m_view.updateTree();
    }
}

// Keys act in the order they were pressed: a key other than the one whose command waits for
// the command window runs that command first. The same key again is a double press and joins it.
void MainLoop::runWaitingCommand(int KeyCode)
{
    const bool modifier = KeyCode == VkShift || KeyCode == VkCtrl || KeyCode == VkAlt;
    if (m_cmd_count > 0 && KeyCode != m_cmd_key && !modifier)
        timerMouseTick();
}

void MainLoop::keyDown(int KeyCode, bool alt)
{
    if (alt && KeyCode != VkShift && KeyCode != VkCtrl && KeyCode != VkAlt && KeyCode != 'C')
        resendAlt(KeyCode, alt);

    if (VMenu.isMenuFixed()) {
        if (KeyCode == 'Q' && m_ctrl && m_shift) {
            // The end comes once the download has given up and the speech has finished.
            m_end = true;
            VMenu.cancelDownload();
        } else if (KeyCode == VkEsc) {
            // Gives up the download alone; the command that started it says so.
            VMenu.cancelDownload();
        }
        return;
    }

    runWaitingCommand(KeyCode);
    const int d = digitOf(KeyCode);
    if (d >= 0) {
        // The number stops growing before it would leave the 32-bit range.
        if (m_typed_no <= (std::numeric_limits<qint32>::max() - d) / 10)
            m_typed_no = m_typed_no * 10 + d;
        m_speech.speakText(QString::number(d));
        return;
    }

    const bool reverse = VMenu.isLeftRightSwapped();
    const int bigStep = (m_ctrl || m_big_step) ? 100 : (m_shift ? 10 : 1);
    const int bmStep = m_ctrl ? 100 : (m_shift ? 10 : 1);
    switch (KeyCode) {
    case VkTab:
        VMenu.jumpNextLink(m_shift);
        break;
    case VkEnter:
        queueCommand(CmdEnter, KeyCode);
        break;
    case VkRight:
    case 'L':
        queueCommand(reverse ? CmdBack : CmdEnter, KeyCode);
        break;
    case VkEsc:
        queueCommand(CmdBack, KeyCode);
        break;
    case VkLeft:
    case 'H':
        queueCommand(reverse ? CmdEnter : CmdBack, KeyCode);
        break;
    case VkSpace:
        if (!m_ctrl && !alt)
            VMenu.jumpNextParagraph(m_shift);
        break;
    case VkPageUp:
    case VkPageDown:
        m_view.scrollMessageBox(KeyCode == VkPageDown);
        break;
    case VkEnd:
        VMenu.goBottom();
        break;
    case VkHome:
        VMenu.goFirst();
        break;
    case 'G':
        if (m_shift)
            VMenu.goBottom();
        else
            VMenu.goFirst();
        break;
    case VkUp:
    case 'K':
        if (alt)
            VMenu.jumpNextLine(true);
        else
            step(-bigStep);
        break;
    case VkDown:
    case 'J':
        if (alt)
            VMenu.jumpNextLine(false);
        else
            step(bigStep);
        break;
    case 'A':
        if (VMenu.isAllRead()) {
            m_timerAllRead.stop();
            VMenu.runAllRead(-1);
            m_view.updateList();
        } else {
            m_timerAllRead.start();
        }
        break;
    case 'B':
        VMenu.jumpBookmark();
        break;
    case 'C':
        if (m_ctrl)
            VMenu.clip();
        else
            VMenu.jumpCategory();
        break;
    case 'D':
        VMenu.deleteItem();
        break;
    case VkInsert:
        VMenu.addBoard();
        break;
    case 'F':
    case VkSlash:
        VMenu.find();
        break;
    case 'I':
        if (m_ctrl && !alt && !m_shift)
            VMenu.readAllInfo();
        else
            VMenu.jumpItaBookmark();
        break;
    case 'O':
        VMenu.jumpConfig();
        break;
    case 'P':
        VMenu.jumpAudioConfig(MenuId::Pitch);
        break;
    case 'Q':
        if (m_ctrl && m_shift)
            m_end = true;
        else if (!VMenu.jumpExit())
            m_end = true;
        break;
    case 'R':
        reload(false);
        break;
    case 'S':
        VMenu.jumpAudioConfig(MenuId::Speed);
        break;
    case 'T':
        if (VMenu.getMenu() == MenuId::Reading)
            VMenu.jumpNextParagraph(m_shift);
        else
            VMenu.createThread();
        break;
    case 'U':
        if (!m_ctrl && !alt && !m_shift)
            VMenu.clipTitleUrl();
        break;
    case 'V':
        VMenu.jumpAudioConfig(MenuId::Volume);
        break;
    case 'W':
        VMenu.writeMessage();
        break;
    case 'Y':
        VMenu.openEditModeViewer();
        break;
    case VkKeypadPlus:
    case VkKeypadMinus:
        if (VMenu.moveBookmark(KeyCode == VkKeypadPlus ? bmStep : -bmStep))
            m_view.updateList();
        break;
    case VkF1:
        m_big_step = true;
        queueCommand(CmdHelp, KeyCode);
        break;
    default:
        break;
    }
}
