/*
 * Orca is silenced either by putting it to sleep through its remote controller or, when none is
 * offered, by writing its per-application settings file; restore undoes both, and isSilenced
 * reports either one as silenced.
 */
#include "platform/LinuxOrcaSettings.h"

LinuxOrcaSettings::LinuxOrcaSettings(OrcaRemoteControl remote, OrcaAppSettingsFile file)
    : m_remote(std::move(remote)), m_file(std::move(file))
{
}

OrcaSettings::Outcome LinuxOrcaSettings::silence()
{
    if (m_remote.api() == OrcaRemoteControl::Api::None)
        return m_file.write();
    bool changed = false;
    if (!m_remote.sleep(changed))
        return Outcome::Failed;
    // A sleep that succeeded but changed nothing means Orca was already asleep, so AlreadyDone.
    return changed ? Outcome::Done : Outcome::AlreadyDone;
}

OrcaSettings::Outcome LinuxOrcaSettings::restore()
{
    // Both ways are undone: the file may stay from before Orca was upgraded.
    bool woken = false;
    // A failed wake returns before the file is touched, so the file stays for a later restore.
    if (m_remote.api() != OrcaRemoteControl::Api::None && !m_remote.wake(woken))
        return Outcome::Failed;
    const Outcome file = m_file.remove();
    if (file == Outcome::Failed)
        return file;
    // Waking counts as Done even when there was no file to remove.
    return woken ? Outcome::Done : file;
}

bool LinuxOrcaSettings::isSilenced() const
{
    return m_remote.isAsleep() || m_file.isOurs();
}
