#include "board/NetworkProbe.h"

#include <QNetworkInterface>

void NetworkProbe::refresh()
{
    // A connection is configured when an interface other than the loopback is up and has an
    // address. (Asking a network-information service instead costs a plugin load at every start
    // and answers "unknown" on most machines without NetworkManager.)
    m_offline = false;
    m_connected = false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsLoopBack) && flags.testFlag(QNetworkInterface::IsUp)
            && flags.testFlag(QNetworkInterface::IsRunning) && !nic.addressEntries().isEmpty()) {
            m_connected = true;
            return;
        }
    }
}

bool NetworkProbe::setGlobalOnline()
{
    m_offline = false;
    return true;
}
