#pragma once

#include <QString>

// Opens a web or mail address in the desktop's handler (never through a shell).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString &url) = 0;
};
