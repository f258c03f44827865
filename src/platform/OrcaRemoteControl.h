#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

// Orca's D-Bus remote controller on the session bus, where Orca offers one (49 and later; none in
// Orca 43). Orca 51+ (org.gnome.Orca1.Service) keeps a stored list of applications it sleeps
// for; Orca 49 and 50 (org.gnome.Orca.Service) only toggle sleep mode for the active
// application until Orca ends. Every call is bounded, so a stuck Orca cannot hold the program, and
// waits in a local event loop: Orca asks the program's accessible tree while it answers (the
// caller keeps its menu fixed meanwhile).
class OrcaRemoteControl
{
public:
    enum class Api { None, ToggleActive, SleepList };

    // `bus` gives the session bus when it is first needed: the program's start never waits for it.
    using Bus = std::function<QDBusConnection()>;
    OrcaRemoteControl(Bus bus, const QString &appName);

    Api api() const;
    // SleepList: whether the application is in the list; ToggleActive: whether this object put
    // the active application to sleep.
    bool isAsleep() const;
    // Each returns false when Orca refused or did not answer; `changed` tells whether anything changed.
    bool sleep(bool &changed);
    bool wake(bool &changed);

    static constexpr int CallTimeoutMs = 2000;

private:
    bool setAsleep(bool asleep, bool &changed);
    bool readSleepList(QStringList &apps) const;
    bool writeSleepList(const QStringList &apps);
    bool toggleActive();

    Bus m_bus;
    QString m_appName;
    bool m_toggled = false;
};
