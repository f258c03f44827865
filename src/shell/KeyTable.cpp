/*
 * Keeps a 1-based table of key codes and upper-case names, filled by initialize, and looks it up
 * both ways: names to codes when "CTRL+A"-style key settings are parsed, and codes to names when
 * they are shown. The emit methods turn a name string, or a code plus modifier flags, into press
 * and release calls on KeySynth. Modifiers are pressed before the key and released after it.
 * initialize must run before any lookup; until then every name is unknown and every code has no
 * name.
 */
#include "shell/KeyTable.h"

#include <QStringList>

#include "platform/KeySynth.h"

namespace
{
constexpr int VkCtrl = 17;
constexpr int VkShift = 16;
constexpr int VkAlt = 18;
const QString Unknown = QStringLiteral("??");
} // namespace

KeyTable::KeyTable(KeySynth &synth)
    : m_synth(synth)
{
}

void KeyTable::initialize()
{
    m_keys.clear();
    // Slot 0 is a placeholder so that table indexes start at 1; every lookup loop starts at 1, so
    // its empty name never matches.
    m_keys.append({ 0, QString() });
    m_keys.append({ VkCtrl, QStringLiteral("CTRL") });
    m_keys.append({ VkShift, QStringLiteral("SHIFT") });
    m_keys.append({ VkAlt, QStringLiteral("ALT") });
    m_keys.append({ 19, QStringLiteral("PAUSE") });
    for (int vk = 'A'; vk <= 'Z'; ++vk)
        m_keys.append({ vk, QString(QChar(vk)) });
    // F1 to F12 take codes 112 to 123: n = 1 gives 111 + 1 = 112, named "F1".
    for (int n = 1; n <= 12; ++n)
        m_keys.append({ 111 + n, QStringLiteral("F") + QString::number(n) });
    for (int vk = '0'; vk <= '9'; ++vk)
        m_keys.append({ vk, QString(QChar(vk)) });
}

KeyTable::KeyEntry KeyTable::entry(int idx) const
{
    if (idx < 1 || idx >= m_keys.size())
        return { 0, QString() };
    return m_keys.at(idx);
}

int KeyTable::keyCode(const QString &command) const
{
    // Upper-casing lets "ctrl" and "Ctrl" find CTRL. An empty part, as in "A++B", matches nothing
    // and gives 0.
    const QString name = command.toUpper();
    for (int i = 1; i < m_keys.size(); ++i) {
        if (m_keys.at(i).name == name)
            return m_keys.at(i).vt_key;
    }
    return 0;
}

QString KeyTable::getCommand(int vt_key) const
{
    for (int i = 1; i < m_keys.size(); ++i) {
        if (m_keys.at(i).vt_key == vt_key)
            return m_keys.at(i).name;
    }
    return QString();
}

bool KeyTable::keyCodes(const QString &command, int &num, QList<int> &vt_keys) const
{
    if (command.isEmpty())
        return false;
    const QStringList parts = command.split(QLatin1Char('+'));
    for (const QString &part : parts) {
        const int vk = keyCode(part);
        if (vk == 0)
            return false;
        // A negative count is treated as empty; otherwise new keys go after those already held.
        // Starting from num 0, "CTRL+A" leaves num 2, vt_keys[1] = 17 and vt_keys[2] = 65. On a
        // false return, the keys before the unknown name stay written and counted.
        if (num < 0)
            num = 0;
        ++num;
        // vt_keys is padded with zeros so that index num exists, which keeps element 0 as the
        // unused slot.
        while (vt_keys.size() <= num)
            vt_keys.append(0);
        vt_keys[num] = vk;
    }
    return true;
}

QString KeyTable::getCommands(int num, const QList<int> &vt_key) const
{
    QStringList names;
    for (int i = 1; i <= num; ++i) {
        const QString name = i < vt_key.size() ? getCommand(vt_key.at(i)) : QString();
        names.append(name.isEmpty() ? Unknown : name);
    }
    return names.join(QLatin1Char('+'));
}

QString KeyTable::getCommands2(bool ctrl, bool Shift, bool alt, int vt_key) const
{
    QString text;
    if (ctrl)
        text += QStringLiteral("CTRL+");
    if (Shift)
        text += QStringLiteral("SHIFT+");
    if (alt)
        text += QStringLiteral("ALT+");
    const QString name = getCommand(vt_key);
    return text + (name.isEmpty() ? Unknown : name);
}

void KeyTable::emitCommand(const QString &command)
{
    int num = 0;
    QList<int> keys;
    if (!keyCodes(command, num, keys))
        return;
    // After keyCodes returns true, keys holds at least num + 1 entries, so at(i) stays in range
    // for 1..num.
    for (int i = 1; i <= num; ++i)
        m_synth.keyEvent(keys.at(i), true);
    for (int i = num; i >= 1; --i)
        m_synth.keyEvent(keys.at(i), false);
}

void KeyTable::emitCommand2(int vt_key, bool ctrl, bool Shift, bool alt)
{
    if (ctrl)
        m_synth.keyEvent(VkCtrl, true);
    if (Shift)
        m_synth.keyEvent(VkShift, true);
    if (alt)
        m_synth.keyEvent(VkAlt, true);
    m_synth.keyEvent(vt_key, true);
    m_synth.keyEvent(vt_key, false);
    if (alt)
        m_synth.keyEvent(VkAlt, false);
    if (Shift)
        m_synth.keyEvent(VkShift, false);
    if (ctrl)
        m_synth.keyEvent(VkCtrl, false);
}
