#pragma once

#include "platform/OrcaAppSettingsFile.h"
#include "platform/OrcaRemoteControl.h"
#include "platform/OrcaSettings.h"

// Orca keeps quiet for this program's window: through Orca's remote controller where a running
// Orca offers one (sleep mode, no file at all), else through Orca's per-application settings file
// (Orca 43, as in Debian 12), which keeps braille on. Undoing removes the sleep or the file it
// made, never a file it did not write.
class LinuxOrcaSettings final : public OrcaSettings
{
public:
    LinuxOrcaSettings(OrcaRemoteControl remote, OrcaAppSettingsFile file);

    Outcome silence() override;
    Outcome restore() override;
    bool isSilenced() const override;

private:
    OrcaRemoteControl m_remote;
    OrcaAppSettingsFile m_file;
};
