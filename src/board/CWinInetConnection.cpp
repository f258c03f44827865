#include "board/CWinInetConnection.h"

#include <QNetworkInterface>

void CWinInetConnection::Refresh()
{
    m_offline = false;
    m_connected = false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!nic.addressEntries().isEmpty()) {
            m_connected = true;
            return;
        }
    }
}

bool CWinInetConnection::SetGlobalOnline()
{
    m_offline = false;
    return true;
}
