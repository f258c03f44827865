#pragma once

#include <QString>

// Start-up message boxes (the only ones the program shows). Modal: returns after OK.
class MessageBoxPort {
public:
    enum class Icon { None, Information, Error };
    virtual ~MessageBoxPort() = default;
    virtual void showMessage(const QString &text, Icon icon) = 0;
};
