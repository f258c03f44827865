#pragma once

// Running screen readers that the program silences while it speaks. On Linux none of the
// three Windows readers exists; Orca is the one that can be found.
class ScreenReaders {
public:
    virtual ~ScreenReaders() = default;
    virtual void initialize() = 0;
    virtual void blockScreenReaderVoice() = 0;
    // The screen-reader use setting was changed by the user.
    virtual void followSetting() = 0;
    // At the program's end: what the program changed in a reader is undone.
    virtual void leave() = 0;
};
