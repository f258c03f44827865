#pragma once

// Running screen readers that the program silences while it speaks.
// On Linux none of the readers it knows exists, so detection finds none.
class ScreenReaders {
public:
    virtual ~ScreenReaders() = default;
    virtual void InitInstance() = 0;
    virtual void Block_SRVoice() = 0;
};
