#pragma once

#include <QString>
#include <QStringView>

// Measures of a text box's text as the user hears them.
namespace TextBoxText
{
// Bytes in code page 932, a line break counted as the two bytes of CR LF it is sent as.
qsizetype byteLength(QStringView text);
// t prepared for quoting: each line begins with "> ", the first also with the ">" run that
// begins callerLine (the caret's line) when that holds ">" ("> > " becomes ">> ").
QString makeQuoteText(const QString &t, const QString &callerLine);
// t with prefix after each pitch tag that a character follows ("(&&pitch;[0-9])(.)" becomes
// "$1" + prefix + "$2"), or in front when t has none: "バック|", "サクジョ|".
QString withPrefix(const QString &t, const QString &prefix);
// The longest line: its 1-based number (the first of equally long ones) and bytes;
// 0 and 0 for a text of empty lines.
void longestLine(QStringView text, int *number, qsizetype *bytes);
}
