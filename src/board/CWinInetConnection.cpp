#include "board/CWinInetConnection.h"

#include <QNetworkInformation>

void CWinInetConnection::Refresh()
{
    m_offline = false;
    m_connected = true;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return;
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (info && info->supports(QNetworkInformation::Feature::Reachability))
        m_connected = info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool CWinInetConnection::SetGlobalOnline()
{
    m_offline = false;
    return true;
}
