/*
 * Checks a proxy entry split at its first colon: the host part for unwanted characters, the port
 * part for digits and range.
 */
#include "menu/ProxyAddress.h"

namespace ProxyAddress {

bool isValid(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // No colon (-1) and a colon at 0 (an empty host) both fail here.
    if (colon < 1)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = text[i];
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    const QString port = text.mid(colon + 1);
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return port.toInt() <= 65535;
}

} // namespace ProxyAddress
