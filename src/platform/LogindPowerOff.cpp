/*
 * Asks systemd-logind on the system bus to power off, with no interactive authorisation.
 */
#include "platform/LogindPowerOff.h"

#include <QDBusConnection>
#include <QDBusMessage>

bool LogindPowerOff::powerOff()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PowerOff"));
    // false: do not ask for interactive authorisation.
    call << false;
    // Blocks up to 10 s; an error reply, a timeout or no bus all give false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}
