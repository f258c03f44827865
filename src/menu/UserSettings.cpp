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
    // Until InitInstance runs every setting reads as its default.
    m_values = Defaults.split(QLatin1Char(','));
    while (m_values.size() <= Count)
        m_values.append(QString());
}

QString UserSettings::InitInstance()
{
    const QStringList defaults = Defaults.split(QLatin1Char(','));
    const int highest = int(defaults.size()) - 1;
    QString error;
    if (highest != Count) {
        error = QStringLiteral("CSettings初期値数エラー(%1/%2)").arg(Count).arg(highest);
    }

    // Keep room for all settings even when the defaults text is short, so Get_ never reads past the end.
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

QString UserSettings::Get_(int idx) const
{
    if (!inRange(idx) || idx >= m_values.size())
        return QStringLiteral("1");
    return m_values.at(idx);
}

void UserSettings::Set_(int idx, const QString &setting)
{
    if (!inRange(idx))
        return;
    while (m_values.size() <= idx)
        m_values.append(QString());
    m_values[idx] = setting;
    m_store.setValue(settingKey(idx), setting);
}

int UserSettings::GetInt(int idx) const
{
    bool ok = false;
    const int value = Get_(idx).trimmed().toInt(&ok);
    return ok ? value : 0;
}
