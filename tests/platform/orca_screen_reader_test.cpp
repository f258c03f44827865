/*
 * Checks that OrcaScreenReader detects a screen reader, and reports its kind as Orca, when its
 * connection factory reaches an AtSpiDesktop bus with the screen reader turned on. It detects
 * nothing when the factory yields a connection with no bus. The inner scope destroys the reader
 * before its named connection is dropped by disconnectFromBus.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>

#include "platform/OrcaScreenReader.h"
#include "support/AtSpiDesktop.h"

TEST(OrcaScreenReaderTest, FoundWhenTheAccessibilityBusReportsAScreenReader)
{
    AtSpiDesktop desktop(AtSpiDesktop::Listener::None); // its tool turns the screen reader on, as Orca does
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    const QString address = desktop.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QString name = QStringLiteral("orca-detect-test");
    {
        OrcaScreenReader orca([&] { return QDBusConnection::connectToBus(address, name); });
        EXPECT_TRUE(orca.detect());
        EXPECT_EQ(orca.kind(), ScreenReader::Kind::Orca);
    }
    QDBusConnection::disconnectFromBus(name);
}

TEST(OrcaScreenReaderTest, NotFoundWithoutASessionBus)
{
    OrcaScreenReader orca([] { return QDBusConnection(QStringLiteral("no bus")); });
    EXPECT_FALSE(orca.detect());
}
