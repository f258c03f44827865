/*
 * Plain text on the application's clipboard through QGuiApplication; setText clears the clipboard
 * before writing.
 */
#include "post/widgets/QtTextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString QtTextClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

void QtTextClipboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
