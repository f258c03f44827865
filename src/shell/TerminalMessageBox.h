#pragma once

#include "platform/MessageBoxPort.h"

// Start-up messages without a display: a box there could be neither seen nor closed and would
// hold the start for good, so the text goes to standard error and the start goes on.
class TerminalMessageBox : public MessageBoxPort {
public:
    void showMessage(const QString &text, Icon icon) override;
};
