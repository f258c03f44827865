#pragma once

#include <QString>

// The system's Internet connection state, probed once at start.
// Here the state comes from Qt's network information backend (NetworkManager and the like);
// when no backend answers the state is unknown and counts as connected. There is no
// system-wide "offline mode" on this platform, so it is never on.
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
