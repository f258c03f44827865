#pragma once

// Shuts the system down and powers it off. False when the request was refused or failed.
class PowerOff
{
public:
    virtual ~PowerOff() = default;
    virtual bool powerOff() = 0;
};
