#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "shell/Application.h"
#include "shell/QtMessageFilter.h"

int main(int argc, char *argv[])
{
    // The options first: --help, --version and a wrong command line need no window system.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const AppOptions options = Application::parseArguments(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "talvoro: %s\nTry 'talvoro --help'.\n", qPrintable(options.error));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(Application::helpText()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("talvoro %s\n", TALVORO_VERSION);
        return 0;
    }

    QtMessageFilter::install(QtMessageFilter::askedFor());
    // No display to open: run offscreen (the keys then come from the terminal) instead of
    // letting QApplication abort. A platform the user names is left alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvoro"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORO_VERSION));

    Application talvoro(options);
    if (!talvoro.start())
        return 1; // another copy works on this folder (said by start)
    const int status = QApplication::exec();
    return status != 0 ? status : talvoro.exitStatus();
}
