#pragma once

#include "platform/ScreenReaders.h"

// Screen-reader co-operation on Linux. The readers the program silences are reached only
// through their own Windows libraries (pctkusr.dll, soundp.dll with its "95Reader" window,
// mmtkusr.dll); none of them exists here, so detection finds none and silencing has
// nothing to call.
class NullScreenReaders : public ScreenReaders
{
public:
    void initialize() override;
    void blockScreenReaderVoice() override;

    int readerCount() const { return 0; }
    bool detectDone() const { return m_detect_done; }

private:
    bool m_detect_done = false;
};
