#pragma once

#include "platform/UrlOpener.h"

// Opens web and mail addresses with the desktop's handler (QDesktopServices, no shell).
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QString &url) override;
};
