#pragma once

#include <QString>

#include "base/Setting.h"

// Read access to the user's settings, for code below the menu layer.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    virtual QString value(Setting setting) const = 0;
};
