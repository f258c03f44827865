/*
 * Wraps a QSettings held by reference, which must outlive the store; values read back as text, and
 * each write is synced at once.
 */
#include "base/ConfigStore.h"

#include <QSettings>

ConfigStore::ConfigStore(QSettings &settings) : m_settings(settings) {}

QString ConfigStore::value(const QString &key) const
{
    return m_settings.value(key).toString();
}

bool ConfigStore::contains(const QString &key) const
{
    return m_settings.contains(key);
}

void ConfigStore::setValue(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    m_settings.sync(); // every value is written the moment it changes
}
