#pragma once

#include <QString>

// The system's Internet connection state, probed once at start.
// Connected unless the system says it is not: an interface other than the loopback that is up
// means connected; without one, the network information service decides, and when it knows
// nothing the answer is connected. There is no system-wide "offline mode" on this platform, so
// it is never on and switching it online always succeeds.
class CWinInetConnection {
public:
    virtual ~CWinInetConnection() = default;

    virtual void Refresh();
    bool IsConnected() const { return m_connected; }
    bool IsOffline() const { return m_offline; }
    virtual bool SetGlobalOnline();

protected:
    bool m_connected = true;
    bool m_offline = false;
};
