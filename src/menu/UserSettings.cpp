/*
 * Keeps the numbered settings in m_values, indexed from 1 like their store keys "Config/SettingN".
 * The constructor fills them from the Defaults text, initialize replaces each with the stored
 * value when the store has its key, and setValue writes through to both the list and the store.
 * value answers "1" for an index out of range.
 */
#include "menu/UserSettings.h"

#include "base/ConfigStore.h"

#include <algorithm>

const QString UserSettings::Defaults
    = QStringLiteral(",10,6,5,1,1,1,1,1,1,0,1,0,1,0,0,,0,0,0,1,1,2,1,0,0,1,11,0,0,0");

namespace
{

QString settingKey(int idx)
{
    return QStringLiteral("Config/Setting") + QString::number(idx);
}

bool inRange(int idx)
{
    return idx >= 1 && idx <= UserSettings::Count;
}

} // namespace

UserSettings::UserSettings(ConfigStore &store)
    : m_store(store)
{
    // Until initialize runs every setting reads as its default.
    m_values = Defaults.split(QLatin1Char(','));
    while (m_values.size() <= Count)
        m_values.append(QString());
}

QString UserSettings::initialize()
{
    const QStringList defaults = Defaults.split(QLatin1Char(','));
    // Defaults starts with a comma, so element 0 is empty and the number of settings is one less
    // than the number of elements.
    const int highest = int(defaults.size()) - 1;
    QString error;
    if (highest != Count) {
        // The mismatch is only reported to the caller; loading still goes on.
        error = QStringLiteral("CSettings初期値数エラー(%1/%2)").arg(Count).arg(highest);
    }

    // Keep room for all settings even when the defaults text is short, so value never reads past the end.
    m_values = QStringList { QString() }; // element 0 is not a setting
    for (int n = 1; n <= std::max(highest, int(Count)); ++n) {
        const QString key = settingKey(n);
        if (m_store.contains(key))
            m_values.append(m_store.value(key));
        else
            m_values.append(n <= highest ? defaults.at(n) : QString());
    }
    return error;
}

QString UserSettings::value(Setting setting) const
{
    const int idx = int(setting);
    if (!inRange(idx) || idx >= m_values.size())
        return QStringLiteral("1");
    return m_values.at(idx);
}

void UserSettings::setValue(Setting setting, const QString &value)
{
    const int idx = int(setting);
    if (!inRange(idx))
        return;
    while (m_values.size() <= idx)
        m_values.append(QString());
    m_values[idx] = value;
    m_store.setValue(settingKey(idx), value);
}

int UserSettings::intValue(Setting setting) const
{
    bool ok = false;
    // Empty or unparsable text reads as 0; trimming lets " 12" read as 12.
    const int number = value(setting).trimmed().toInt(&ok);
    return ok ? number : 0;
}
