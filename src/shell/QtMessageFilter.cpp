/*
 * Replaces Qt's message handler for the whole process. Each message is forwarded to the handler
 * found at install only when passes accepts it.
 */
#include "shell/QtMessageFilter.h"

#include <cstring>

namespace {
// Qt calls a plain function: the filter's state cannot live in an object.
QtMessageHandler previousHandler = nullptr;
bool showQt = false;
} // namespace

void QtMessageFilter::install(bool showQtMessages)
{
    showQt = showQtMessages;
    previousHandler = qInstallMessageHandler(&QtMessageFilter::handle);
}

bool QtMessageFilter::passes(QtMsgType type, const char *category, bool showQtMessages)
{
    if (type == QtFatalMsg || showQtMessages)
        return true;
    // The eight compared characters are exactly "talvoro.", so a category "talvoro" without the
    // dot is dropped.
    return category && std::strncmp(category, "talvoro.", 8) == 0;
}

bool QtMessageFilter::askedFor()
{
    return !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES");
}

void QtMessageFilter::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (passes(type, context.category, showQt) && previousHandler)
        previousHandler(type, context, message);
}
