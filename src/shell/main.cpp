#include <QApplication>
#include <cstdio>

#include "shell/Application.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvoro"));
    QApplication::setApplicationVersion(QStringLiteral(TALVORO_VERSION));

    const AppOptions options = Application::parseArguments(QApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "talvoro: %s\n", qPrintable(options.error));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(options.helpText), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("talvoro %s\n", TALVORO_VERSION);
        return 0;
    }

    Application talvoro(options);
    if (!talvoro.start())
        return 1; // another copy works on this folder (said by start)
    return QApplication::exec();
}
