#pragma once

#include <functional>
#include <memory>

#include "platform/OrcaRemote.h"
#include "platform/ScreenReader.h"

// Orca beside the program, kept from repeating the program's own speech through Orca's remote
// controller (Orca 49+), never through a file:
// - where Orca keeps a list of applications it sleeps for (51+) and the text boxes do not leave
//   their speech to the screen reader, Orca sleeps for this program while it runs;
// - otherwise (Orca 49/50, whose sleep would fall on whichever application Orca has active, or
//   the text boxes left to Orca) Orca's current speech is cut off each time the program silences
//   the readers while it speaks.
// Orca 43 has no controller: nothing is called, and quieting Orca stays the user's own command.
class OrcaCooperation final : public ScreenReader
{
public:
    // `running` finds Orca at start; `readerSpeaksInBoxes` reads the screen-reader use setting.
    OrcaCooperation(std::function<bool()> running, std::unique_ptr<OrcaRemote> remote,
                    std::function<bool()> readerSpeaksInBoxes);

    Kind kind() const override { return Kind::Orca; }
    bool detect() override;
    void silence() override;
    void end() override;
    void followSetting() override;
    void leave() override;

    // Whether Orca sleeps for this program now, as far as the program knows.
    bool isAsleep() const { return m_asleep; }

private:
    std::function<bool()> m_running;
    std::unique_ptr<OrcaRemote> m_remote;
    std::function<bool()> m_readerSpeaksInBoxes;
    OrcaRemote::Api m_api = OrcaRemote::Api::None;
    bool m_asleep = false;
    bool m_sleptByUs = false; // only a sleep the program began is ended by it
};
