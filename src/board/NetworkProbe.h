#pragma once

#include <QString>

// The system's Internet connection state, probed once at start.
// Connected when a connection is configured: an interface other than the loopback is up and has
// an address. There is no system-wide "offline mode" on this platform, so it is never on and
// switching it online always succeeds.
class NetworkProbe {
public:
    virtual ~NetworkProbe() = default;

    virtual void refresh();
    bool isConnected() const { return m_connected; }
    bool isOffline() const { return m_offline; }
    virtual bool setGlobalOnline();

protected:
    bool m_connected = true;
    bool m_offline = false;
};
