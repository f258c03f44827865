#include "platform/NullScreenReaders.h"

void NullScreenReaders::initialize()
{
    // No reader library can be present on this platform: the detected list stays empty.
    m_detect_done = true;
}

void NullScreenReaders::blockScreenReaderVoice()
{
    // Nothing was detected, so there is no reader to silence.
}
