#pragma once

#include <QString>

// Plays a WAV file to its end. A missing file or device plays nothing.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void playToEnd(const QString &path) = 0;
};
