#pragma once

#include <QDBusConnection>
#include <functional>

#include "platform/ScreenReader.h"

// Orca, found at start-up through the accessibility bus: at-spi's bus launcher (org.a11y.Bus on
// the session bus) tells whether a screen reader is enabled (org.a11y.Status.ScreenReaderEnabled).
// No process is looked at or ended. Orca offers no call that cuts off its current speech, so
// silence() has nothing to call; keeping Orca from repeating this window is what OrcaSettings does
// when the user asks for it.
class OrcaScreenReader final : public ScreenReader
{
public:
    using Bus = std::function<QDBusConnection()>;
    explicit OrcaScreenReader(Bus bus);

    Kind kind() const override { return Kind::Orca; }
    bool detect() override;
    void silence() override {}

    // The start-up waits no longer than this for the bus to answer.
    static constexpr int CallTimeoutMs = 500;

private:
    Bus m_bus;
};
