#pragma once

// Sends synthetic key transitions to the system, by Windows virtual-key code.
class KeySynth
{
public:
    virtual ~KeySynth() = default;
    virtual void keyEvent(int vk, bool down) = 0;
};
