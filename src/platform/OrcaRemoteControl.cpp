/*
 * Drives Orca's sleep mode for this program over D-Bus. api() checks which Orca service name is
 * registered on every call, so each public method adapts to the Orca running at that moment.
 * setAsleep() either edits Orca 51+'s SleepModeApps list (read it, add or remove the name, write
 * it back) or sends ToggleSleepMode and records in m_toggled that this object toggled it.
 * interruptSpeech() sends messages without waiting, to whichever controller the caller names.
 */
#include "platform/OrcaRemoteControl.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {
const QString Orca1Service = QStringLiteral("org.gnome.Orca1.Service");
const QString Orca1SleepPath = QStringLiteral("/org/gnome/Orca1/Service/SleepModeManager");
const QString Orca1SleepInterface = QStringLiteral("org.gnome.Orca1.SleepModeManager");
const QString SleepAppsProperty = QStringLiteral("SleepModeApps");
const QString OrcaService = QStringLiteral("org.gnome.Orca.Service");
const QString OrcaSleepPath = QStringLiteral("/org/gnome/Orca/Service/SleepModeManager");
const QString OrcaModuleInterface = QStringLiteral("org.gnome.Orca.Module");
const QString OrcaServicePath = QStringLiteral("/org/gnome/Orca/Service/");
const QString Orca1SpeechPath = QStringLiteral("/org/gnome/Orca1/Service/SpeechManager");
const QString Orca1SpeechInterface = QStringLiteral("org.gnome.Orca1.SpeechManager");
const QString InterruptSpeech = QStringLiteral("InterruptSpeech");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

OrcaRemoteControl::OrcaRemoteControl(Bus bus, const QString &appName)
    : m_bus(std::move(bus)), m_appName(appName)
{
}

OrcaRemoteControl::Api OrcaRemoteControl::api() const
{
    const QDBusConnection bus = m_bus();
    const QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return Api::None;
    // The newer service is checked first, so an Orca that registers both names is driven through
    // its sleep list.
    if (names->isServiceRegistered(Orca1Service))
        return Api::SleepList;
    if (names->isServiceRegistered(OrcaService))
        return Api::ToggleActive;
    return Api::None;
}

bool OrcaRemoteControl::isAsleep() const
{
    switch (api()) {
    case Api::SleepList: {
        QStringList apps;
        return readSleepList(apps) && apps.contains(m_appName);
    }
    case Api::ToggleActive:
        // Orca 49/50 offers no way to ask, so only this object's own record is known. A toggle
        // made with Orca's key is not seen.
        return m_toggled;
    case Api::None:
        break;
    }
    return false;
}

bool OrcaRemoteControl::sleep(bool &changed)
{
    return setAsleep(true, changed);
}

bool OrcaRemoteControl::wake(bool &changed)
{
    return setAsleep(false, changed);
}

bool OrcaRemoteControl::setAsleep(bool asleep, bool &changed)
{
    changed = false;
    switch (api()) {
    case Api::SleepList: {
        QStringList apps;
        if (!readSleepList(apps))
            return false;
        // Already in the wanted state: the call succeeds with changed left false and nothing is
        // written.
        if (apps.contains(m_appName) == asleep)
            return true;
        if (asleep)
            apps << m_appName;
        else
            apps.removeAll(m_appName);
        // Success and changed coincide here: a refused Set reports both as false.
        changed = writeSleepList(apps);
        return changed;
    }
    case Api::ToggleActive:
        // Only a sleep this object began is ended: Orca's own key may have toggled it since.
        if (m_toggled == asleep)
            return true;
        changed = toggleActive();
        // m_toggled moves only when Orca confirmed the toggle, so a failed call leaves the record
        // as it was.
        if (changed)
            m_toggled = asleep;
        return changed;
    case Api::None:
        break;
    }
    return false;
}

bool OrcaRemoteControl::readSleepList(QStringList &apps) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Orca1Service, Orca1SleepPath, PropertiesInterface,
                                                       QStringLiteral("Get"));
    call << Orca1SleepInterface << SleepAppsProperty;
    const QDBusMessage reply = m_bus().call(call, QDBus::BlockWithGui, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps the value in a variant. Anything other than a string list counts as
    // failure, and apps is then left untouched.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.metaType() != QMetaType::fromType<QStringList>())
        return false;
    apps = value.toStringList();
    return true;
}

bool OrcaRemoteControl::writeSleepList(const QStringList &apps)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Orca1Service, Orca1SleepPath, PropertiesInterface,
                                                       QStringLiteral("Set"));
    // Set expects the new value wrapped in a D-Bus variant holding the string list.
    call << Orca1SleepInterface << SleepAppsProperty << QVariant::fromValue(QDBusVariant(apps));
    return m_bus().call(call, QDBus::BlockWithGui, CallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool OrcaRemoteControl::toggleActive()
{
    QDBusMessage call = QDBusMessage::createMethodCall(OrcaService, OrcaSleepPath, OrcaModuleInterface,
                                                       QStringLiteral("ExecuteCommand"));
    // No announcement by Orca: the program says what happened itself.
    call << QStringLiteral("ToggleSleepMode") << false;
    const QDBusMessage reply = m_bus().call(call, QDBus::BlockWithGui, CallTimeoutMs);
    // Success needs Orca's boolean answer to be true. A reply without arguments counts as refused.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toBool();
}

void OrcaRemoteControl::interruptSpeech(Api api)
{
    // Nothing is sent without a connection. The None api falls through both branches below and
    // sends nothing either.
    const QDBusConnection bus = m_bus();
    if (!bus.isConnected())
        return;
    // Sent without waiting: this runs many times a second while the program speaks. Orca's own
    // announcement stays off, so the call itself says nothing.
    if (api == Api::SleepList) {
        QDBusMessage call = QDBusMessage::createMethodCall(Orca1Service, Orca1SpeechPath, Orca1SpeechInterface,
                                                           InterruptSpeech);
        call << false;
        bus.send(call);
    } else if (api == Api::ToggleActive) {
        // Orca 49 offers the command in its speech and verbosity module; later versions moved it
        // to a speech module of its own. The one that does not exist only answers with an error.
        for (const char *module : {"SpeechAndVerbosityManager", "SpeechManager"}) {
            // Both module paths are sent on every call, so each interruption costs two messages.
            QDBusMessage call = QDBusMessage::createMethodCall(OrcaService, OrcaServicePath + QLatin1String(module),
                                                               OrcaModuleInterface, QStringLiteral("ExecuteCommand"));
            call << InterruptSpeech << false;
            bus.send(call);
        }
    }
}
