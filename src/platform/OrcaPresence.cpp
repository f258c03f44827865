/*
 * Asks at-spi's bus launcher, through the standard Properties.Get call, whether a screen reader is
 * enabled. The bus is fetched from the stored function each time isRunning() runs. No connection,
 * an error reply, a timeout after CallTimeoutMs or a reply without arguments all count as not
 * running.
 */
#include "platform/OrcaPresence.h"

#include <QDBusMessage>
#include <QDBusVariant>

OrcaPresence::OrcaPresence(Bus bus)
    : m_bus(std::move(bus))
{
}

bool OrcaPresence::isRunning() const
{
    const QDBusConnection bus = m_bus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}
