#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

#include "platform/OrcaRemote.h"

// Orca's D-Bus remote controller on the session bus, where Orca offers one (49 and later; none in
// Orca 43). Orca 51+ (org.gnome.Orca1.Service) keeps a list of applications it sleeps for (what
// a client sets there lasts until Orca ends; only Orca's preferences store it); Orca 49 and 50 (org.gnome.Orca.Service) only toggle sleep mode for the active
// application until Orca ends. Every call is bounded, so a stuck Orca cannot hold the program, and
// waits in a local event loop: Orca asks the program's accessible tree while it answers (the
// caller keeps its menu fixed meanwhile).
class OrcaRemoteControl final : public OrcaRemote
{
public:
    // `bus` gives the session bus when it is first needed: the program's start never waits for it.
    using Bus = std::function<QDBusConnection()>;
    OrcaRemoteControl(Bus bus, const QString &appName);

    Api api() const override;
    bool isAsleep() const override;
    bool sleep(bool &changed) override;
    bool wake(bool &changed) override;
    void interruptSpeech(Api api) override;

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
