#pragma once

#include <QString>

class ConfigStore;
class QWidget;

// A window's placement in the settings store ("FormLocation/<form>/"): Top, Left, Width,
// Height and WindowState ("2" maximised, "0" otherwise).
class WindowPlacement {
public:
    WindowPlacement(ConfigStore &config, const QString &form);

    // Moves and sizes the window as stored; values that do not fit 16 bits are not restored.
    void restore(QWidget &window) const;
    // A minimised window is not saved; a maximised one only as maximised.
    void save(const QWidget &window) const;

private:
    ConfigStore &m_config;
    QString m_group;
};
