/*
 * Rejects an address that fails strict parsing or has no scheme; any other address goes to the
 * desktop's handler.
 */
#include "shell/DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopUrlOpener::open(const QString &url)
{
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(target);
}
