#pragma once

#include <QString>

// Read access to the user's numbered settings (1..29), for code below the menu layer.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    virtual QString Get_(int idx) const = 0;
};
