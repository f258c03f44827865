#pragma once

// What the program can ask of a running Orca through Orca's own remote controller on the
// session bus (Orca 49 and later; Orca 43 has none).
class OrcaRemote
{
public:
    // None: no controller answers (Orca 43, or no Orca). ToggleActive: Orca 49/50, whose sleep
    // mode is toggled for the application Orca has active. SleepList: Orca 51+, a list of
    // applications Orca sleeps for, naming this program.
    enum class Api { None, ToggleActive, SleepList };

    virtual ~OrcaRemote() = default;
    virtual Api api() const = 0;
    // SleepList: whether the application is in the list; ToggleActive: whether this object put
    // the active application to sleep.
    virtual bool isAsleep() const = 0;
    // Each returns false when Orca refused or did not answer; `changed` tells whether anything changed.
    virtual bool sleep(bool &changed) = 0;
    virtual bool wake(bool &changed) = 0;
    // Cuts off what Orca is saying now (its own speech only), through the controller of `api`.
    // Returns at once: nothing waits for Orca's answer.
    virtual void interruptSpeech(Api api) = 0;
};
