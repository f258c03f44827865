#pragma once

#include "platform/KeySynth.h"

struct _XDisplay;

// Synthetic keys through the X11 XTest extension. The display is opened on first use;
// without an X display (Wayland session, offscreen platform) every call does nothing.
class XTestKeySynth final : public KeySynth
{
public:
    XTestKeySynth() = default;
    ~XTestKeySynth() override;
    XTestKeySynth(const XTestKeySynth &) = delete;
    XTestKeySynth &operator=(const XTestKeySynth &) = delete;

    void keyEvent(int vk, bool down) override;

    // The X keysym for a Windows virtual-key code of the key table; 0 when it has none.
    static unsigned long keysymForVk(int vk);

private:
    bool ensureDisplay();

    _XDisplay *m_display = nullptr;
    bool m_tried = false;
};
