#include "board/CWinInetConnection.h"

#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QNetworkInterface>

Q_LOGGING_CATEGORY(lcConnection, "talvoro.connection", QtWarningMsg)

namespace {
bool anyInterfaceUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        qCDebug(lcConnection) << nic.name() << flags << nic.addressEntries().size();
        if (!flags.testFlag(QNetworkInterface::IsLoopBack) && flags.testFlag(QNetworkInterface::IsUp)
            && flags.testFlag(QNetworkInterface::IsRunning) && !nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}
} // namespace

void CWinInetConnection::Refresh()
{
    m_offline = false;
    // An interface that is up answers at once; otherwise the system's network information
    // decides, and when it knows nothing (no such service, or only the loopback, where the
    // bundled sample service lives) the program counts as connected.
    m_connected = true;
    if (anyInterfaceUp())
        return;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return;
    const QNetworkInformation *info = QNetworkInformation::instance();
    qCDebug(lcConnection) << "network information" << (info ? info->backendName() : QString())
                          << (info ? int(info->reachability()) : -1);
    if (info && info->supports(QNetworkInformation::Feature::Reachability))
        m_connected = info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool CWinInetConnection::SetGlobalOnline()
{
    m_offline = false;
    return true;
}
