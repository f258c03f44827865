#pragma once

#include "platform/Sound.h"

// Plays a WAV file to its end with the desktop's command-line player (paplay, else aplay),
// started directly, never through a shell. No player, no file or no device: silence.
class ProcessSound : public Sound {
public:
    void playToEnd(const QString &path) override;
};
