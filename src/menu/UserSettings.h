#pragma once

#include <QString>
#include <QStringList>

#include "base/SettingsSource.h"

class ConfigStore;

// The user's 30 settings as texts, written through to the settings store at once
// (group "Config", keys "Setting1".."Setting30").
class UserSettings : public SettingsSource {
public:
    static constexpr int Count = SettingCount;
    static const QString Defaults; // ",10,6,5,..." element N is the default of setting N

    explicit UserSettings(ConfigStore &store);

    // Returns the error text when the defaults text does not hold Count values, else empty.
    QString initialize();
    QString value(Setting setting) const override; // "1" outside 1..Count
    void setValue(Setting setting, const QString &value); // ignored outside 1..Count
    // Setting read as an integer; 0 for a text that is not a number.
    int intValue(Setting setting) const;

    ConfigStore &store() { return m_store; }

private:
    ConfigStore &m_store;
    QStringList m_values; // index 0 unused
};
