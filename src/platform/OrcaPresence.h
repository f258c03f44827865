#pragma once

#include <QDBusConnection>
#include <functional>

// Whether Orca runs, found through the accessibility bus: at-spi's bus launcher (org.a11y.Bus on
// the session bus) tells whether a screen reader is enabled (org.a11y.Status.ScreenReaderEnabled).
// No process is looked at or ended.
class OrcaPresence
{
public:
    using Bus = std::function<QDBusConnection()>;
    explicit OrcaPresence(Bus bus);

    bool isRunning() const;

    // The start-up waits no longer than this for the bus to answer.
    static constexpr int CallTimeoutMs = 500;

private:
    Bus m_bus;
};
