/*
 * Writes the message to standard error behind "talvoro: ", with CRLF turned into LF and the ends
 * trimmed; the icon is not shown.
 */
#include "shell/TerminalMessageBox.h"

#include <cstdio>

void TerminalMessageBox::showMessage(const QString &text, Icon)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line = line.trimmed();
    std::fprintf(stderr, "talvoro: %s\n", qPrintable(line));
}
