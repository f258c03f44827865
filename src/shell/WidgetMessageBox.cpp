/*
 * Shows one start-up message as a modal Qt box with an OK button, blocking in exec() until the
 * user closes it.
 */
#include "shell/WidgetMessageBox.h"

#include <QMessageBox>

void WidgetMessageBox::showMessage(const QString &text, Icon icon)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(QStringLiteral("Talvoro"));
    box.setText(text);
    box.setIcon(icon == Icon::Error ? QMessageBox::Critical
                                    : icon == Icon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
