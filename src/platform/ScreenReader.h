#pragma once

// One screen reader the program knows how to find and cut off, reached only through what the
// reader itself provides. Failures of its calls are the reader's own: none is reported.
class ScreenReader
{
public:
    // The number a reader has in the detected list: 2, 3 and 4 are the Windows readers
    // (pctkusr.dll, soundp.dll with its "95Reader" window, mmtkusr.dll), 5 is Orca.
    enum class Kind { PcTalker = 2, SoundP = 3, Mmtk = 4, Orca = 5 };

    virtual ~ScreenReader() = default;
    virtual Kind kind() const = 0;
    // Whether the reader is running now; called once, at start-up.
    virtual bool detect() = 0;
    // Cuts off what the reader is saying; called up to a hundred times a second, so it returns at once.
    virtual void silence() = 0;
    // Ends what detect() began with the reader, before a new detection.
    virtual void end() {}
    // The screen-reader use setting changed; called only on a reader that was detected.
    virtual void followSetting() {}
    // The program ends: undoes what it changed in the reader while it ran.
    virtual void leave() {}
};
