#pragma once

#include "platform/PowerOff.h"

// Powers the machine off through systemd-logind on the system bus.
class LogindPowerOff final : public PowerOff
{
public:
    bool powerOff() override;
};
