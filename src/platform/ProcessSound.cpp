#include "platform/ProcessSound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

void ProcessSound::playToEnd(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    for (const char *player : {"paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (program.isEmpty())
            continue;
        QProcess process;
        process.start(program, {path});
        // A short notice sound; the bound keeps a stuck player from freezing the program.
        if (process.waitForStarted(2000) && !process.waitForFinished(10000))
            process.kill();
        return;
    }
}
