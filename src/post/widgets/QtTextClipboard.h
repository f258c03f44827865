/*
 * Plugs the application's clipboard into the TextClipboard interface as text.
 */
#pragma once

#include "post/TextBoxPort.h"

// The application's clipboard.
class QtTextClipboard : public TextClipboard
{
public:
    QString text() const override;
    void setText(const QString &text) override;
};
