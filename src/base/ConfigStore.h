#pragma once

#include <QString>

class QSettings;

// The per-user settings store: "Config" values and window placements, written at once.
// Keys are "Group/Key" paths; a missing key reads as the empty text.
class ConfigStore {
public:
    explicit ConfigStore(QSettings &settings);

    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QString &value);

    QSettings &settings() { return m_settings; }

private:
    QSettings &m_settings;
};
