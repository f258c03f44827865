#pragma once

// What the screen reader Orca does with this program's window. Orca repeats what a self-voicing
// window shows (the focused list item, the selection moving in the message box), so beside Orca
// every text would be heard twice; the user can ask Orca to keep quiet for this window and undo
// that later. Nothing changes without such a command.
class OrcaSettings
{
public:
    enum class Outcome {
        Done,          // in effect now
        DoneNextTime,  // written; Orca reads it the next time this window becomes active
        AlreadyDone,   // already so: nothing was changed
        NothingToUndo, // nothing of ours to remove
        ForeignFile,   // a settings file of that name exists that this program did not write
        NoOrca,        // neither a running Orca nor Orca's settings folder was found
        Failed,        // Orca or the file system refused
    };

    virtual ~OrcaSettings() = default;
    // Orca stops speaking for this program's window.
    virtual Outcome silence() = 0;
    // Undoes exactly what silence() did.
    virtual Outcome restore() = 0;
    virtual bool isSilenced() const = 0;
};
