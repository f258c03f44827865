#pragma once

// Running screen readers that the program silences while it speaks.
// On Linux none of the readers it knows exists, so detection finds none.
class ScreenReaders {
public:
    virtual ~ScreenReaders() = default;
    virtual void initialize() = 0;
    virtual void blockScreenReaderVoice() = 0;
};
