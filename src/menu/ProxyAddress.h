#pragma once

#include <QString>

// The proxy entry of the options menu: "host:port".
namespace ProxyAddress {
// A host of at least one character without spaces or control characters, one colon, and a port
// of 1 to 5 decimal digits no greater than 65535.
bool isValid(const QString &text);
} // namespace ProxyAddress
