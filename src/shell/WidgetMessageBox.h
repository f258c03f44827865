#pragma once

#include "platform/MessageBoxPort.h"

class QWidget;

// Start-up message boxes as modal Qt message boxes.
class WidgetMessageBox : public MessageBoxPort {
public:
    explicit WidgetMessageBox(QWidget *parent = nullptr) : m_parent(parent) {}
    void showMessage(const QString &text, Icon icon) override;

private:
    QWidget *m_parent;
};
