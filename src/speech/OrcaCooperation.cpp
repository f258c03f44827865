/*
 * Drives Orca through the OrcaRemote it owns. detect() learns the controller API; followSetting()
 * sleeps or wakes Orca as the setting asks. m_sleptByUs records whether the program's sleep call
 * changed Orca, so only that sleep is undone.
 */
#include "speech/OrcaCooperation.h"

OrcaCooperation::OrcaCooperation(std::function<bool()> running, std::unique_ptr<OrcaRemote> remote,
                                 std::function<bool()> readerSpeaksInBoxes)
    : m_running(std::move(running)), m_remote(std::move(remote)), m_readerSpeaksInBoxes(std::move(readerSpeaksInBoxes))
{
}

bool OrcaCooperation::detect()
{
    // Reset first: when Orca is not running, silence() calls nothing.
    m_api = OrcaRemote::Api::None;
    if (!m_running())
        return false;
    m_api = m_remote->api();
    followSetting();
    return true;
}

void OrcaCooperation::silence()
{
    // Asleep, Orca says nothing of ours: cutting it off would only cut what it says of others.
    if (m_api != OrcaRemote::Api::None && !m_asleep)
        m_remote->interruptSpeech(m_api);
}

void OrcaCooperation::end()
{
    leave();
}

void OrcaCooperation::followSetting()
{
    const bool wanted = m_api == OrcaRemote::Api::SleepList && !m_readerSpeaksInBoxes();
    if (wanted == m_asleep)
        return;
    bool changed = false;
    if (wanted) {
        // An Orca already asleep leaves changed false, so the program will not wake it; a failed
        // call changes no state and the next call retries.
        if (m_remote->sleep(changed)) {
            m_asleep = true;
            m_sleptByUs = changed;
        }
    } else if (m_sleptByUs) {
        if (m_remote->wake(changed)) {
            m_asleep = false;
            m_sleptByUs = false;
        }
    }
}

void OrcaCooperation::leave()
{
    bool changed = false;
    if (m_sleptByUs && m_remote->wake(changed)) {
        m_asleep = false;
        m_sleptByUs = false;
    }
}
