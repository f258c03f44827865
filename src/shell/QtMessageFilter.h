#pragma once

#include <QString>
#include <QtGlobal>

// Keeps Qt's own warnings ("propagateSizeHints", "XDG_RUNTIME_DIR not set", ...) off the
// terminal, where a terminal or braille user reads the program's speech and its messages.
// The program's own categories (talvoro.*) and fatal messages always pass; Qt's pass as well
// when logging is asked for (QT_LOGGING_RULES set). Passed messages go to the handler that
// was installed before.
class QtMessageFilter {
public:
    static void install(bool showQtMessages);
    static bool passes(QtMsgType type, const char *category, bool showQtMessages);
    // Whether the environment asks for Qt's messages.
    static bool askedFor();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
};
