/*
 * Writes, recognises and removes Orca's per-application settings file for this program. write()
 * stops at an existing file, reporting AlreadyDone if ours and ForeignFile otherwise. It then
 * requires Orca's folder, builds one quiet profile per known profile name and creates the file
 * with NewOnly. remove() deletes only a file that isOurs() accepts. isOurs() compares the file to
 * exactly what write() produces, so any edit by Orca or the user makes the file foreign and keeps
 * it from being removed.
 */
#include "platform/OrcaAppSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {
const QString MarkKey = QStringLiteral("writtenBy");
const QString Mark = QStringLiteral("talvoro");
const QString ProfilesKey = QStringLiteral("profiles");
constexpr qint64 MaxFileBytes = 1 << 20; // Orca's files are a few kilobytes
// Caps the names taken from user-settings.conf, "default" included, so even a huge profile list
// yields at most 64 entries.
constexpr int MaxProfiles = 64;

// What each profile holds in our file: speech off, nothing else changed.
QJsonObject quietProfile()
{
    return QJsonObject{{QStringLiteral("general"), QJsonObject{{QStringLiteral("enableSpeech"), false}}},
                       {QStringLiteral("pronunciations"), QJsonObject{}},
                       {QStringLiteral("keybindings"), QJsonObject{}}};
}

QJsonObject readObject(const QString &path)
{
    QFile file(path);
    // A missing file has size 0 and then fails to open. An oversized, unreadable or non-JSON file,
    // or a JSON array, all give an empty object, which callers treat as nothing found.
    if (file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

OrcaAppSettingsFile::OrcaAppSettingsFile(const QString &orcaFolder, const QString &appName)
    : m_orcaFolder(orcaFolder), m_appName(appName)
{
}

QString OrcaAppSettingsFile::defaultOrcaFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orca");
}

QString OrcaAppSettingsFile::path() const
{
    return m_orcaFolder + QStringLiteral("/app-settings/") + m_appName + QStringLiteral(".conf");
}

bool OrcaAppSettingsFile::exists() const
{
    // isSymLink() also catches a dangling link, which exists() reports as absent because it
    // follows the link. Such a path still counts as taken.
    return QFileInfo(path()).exists() || QFileInfo(path()).isSymLink();
}

bool OrcaAppSettingsFile::isOurs() const
{
    const QFileInfo info(path());
    if (!info.isFile() || info.isSymLink())
        return false;
    const QJsonObject object = readObject(path());
    // Exactly the two keys write() puts there: the mark and the profiles.
    if (object.size() != 2 || object.value(MarkKey).toString() != Mark)
        return false;
    const QJsonObject profiles = object.value(ProfilesKey).toObject();
    if (profiles.isEmpty())
        return false;
    // Once Orca has saved its own preferences for us into the file, it is no longer ours alone.
    for (const QJsonValue &profile : profiles) {
        if (profile.toObject() != quietProfile())
            return false;
    }
    return true;
}

// The profiles Orca knows (from its user-settings.conf), and always "default".
QStringList OrcaAppSettingsFile::profiles() const
{
    QStringList names{QStringLiteral("default")};
    const QJsonObject stored = readObject(m_orcaFolder + QStringLiteral("/user-settings.conf"))
                                   .value(ProfilesKey)
                                   .toObject();
    for (const QString &name : stored.keys()) {
        if (names.size() >= MaxProfiles)
            break;
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

OrcaSettings::Outcome OrcaAppSettingsFile::write()
{
    if (exists())
        return isOurs() ? OrcaSettings::Outcome::AlreadyDone : OrcaSettings::Outcome::ForeignFile;
    // Orca makes its folder when it first starts: without it there is no Orca to tell.
    if (!QFileInfo(m_orcaFolder).isDir())
        return OrcaSettings::Outcome::NoOrca;
    if (!QDir(m_orcaFolder).mkpath(QStringLiteral("app-settings")))
        return OrcaSettings::Outcome::Failed;
    QJsonObject profiles;
    for (const QString &name : this->profiles())
        profiles.insert(name, quietProfile());
    const QJsonObject object{{MarkKey, Mark}, {ProfilesKey, profiles}};
    // NewOnly: a file that appeared since the check above is never overwritten.
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return exists() ? OrcaSettings::Outcome::ForeignFile : OrcaSettings::Outcome::Failed;
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // A partly written file would not match quietProfile(), so remove() could never delete it
        // later. It is deleted here instead.
        file.remove();
        return OrcaSettings::Outcome::Failed;
    }
    return OrcaSettings::Outcome::DoneNextTime;
}

OrcaSettings::Outcome OrcaAppSettingsFile::remove()
{
    if (!exists())
        return OrcaSettings::Outcome::NothingToUndo;
    if (!isOurs())
        return OrcaSettings::Outcome::ForeignFile;
    // DoneNextTime, because Orca rereads its settings only when this window next becomes active.
    return QFile::remove(path()) ? OrcaSettings::Outcome::DoneNextTime : OrcaSettings::Outcome::Failed;
}
