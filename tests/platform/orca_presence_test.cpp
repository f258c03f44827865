/*
 * Checks that OrcaPresence reports a running screen reader when its connection factory reaches the
 * bus of an AtSpiDesktop that has turned the screen reader on. It reports none when the factory
 * gives a connection with no bus behind it. The named connection is made inside an inner scope, so
 * the OrcaPresence is gone before disconnectFromBus drops that name.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>

#include "platform/OrcaPresence.h"
#include "support/AtSpiDesktop.h"

TEST(OrcaPresenceTest, FoundWhenTheAccessibilityBusReportsAScreenReader)
{
    AtSpiDesktop desktop(AtSpiDesktop::Listener::None); // its tool turns the screen reader on, as Orca does
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    const QString address = desktop.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QString name = QStringLiteral("orca-detect-test");
    {
        OrcaPresence orca([&] { return QDBusConnection::connectToBus(address, name); });
        EXPECT_TRUE(orca.isRunning());
    }
    QDBusConnection::disconnectFromBus(name);
}

TEST(OrcaPresenceTest, NotFoundWithoutASessionBus)
{
    OrcaPresence orca([] { return QDBusConnection(QStringLiteral("no bus")); });
    EXPECT_FALSE(orca.isRunning());
}
