#pragma once

#include <QString>
#include <QStringList>

#include "platform/OrcaSettings.h"

// Orca's own per-application preferences (Orca 43 and later): the file
// <Orca's folder>/app-settings/<application>.conf, read by Orca whenever the application's window
// becomes active. The file this class writes switches Orca's speech off for the application in
// every Orca profile and carries a mark, so that only a file it wrote is ever removed; braille
// stays on. Orca's folder is <data home>/orca, the data home coming from XDG_DATA_HOME.
class OrcaAppSettingsFile
{
public:
    // `orcaFolder`: Orca's preferences folder; `appName`: the name the application has on the
    // accessibility bus.
    OrcaAppSettingsFile(const QString &orcaFolder, const QString &appName);

    // $XDG_DATA_HOME/orca (~/.local/share/orca when unset).
    static QString defaultOrcaFolder();

    QString path() const;
    OrcaSettings::Outcome write();
    OrcaSettings::Outcome remove();
    bool isOurs() const;
    bool exists() const;

private:
    QStringList profiles() const;

    QString m_orcaFolder;
    QString m_appName;
};
