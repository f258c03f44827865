#pragma once

#include <QList>
#include <QString>

class KeySynth;

// Names of the keys the program uses in key settings, and re-sending of key combinations.
// Entries and vt_keys arrays are 1-based: index 0 is never used.
class KeyTable
{
public:
    struct KeyEntry {
        int vt_key;
        QString name;
    };

    explicit KeyTable(KeySynth &synth);

    void initialize();
    // The key named `command` (upper-cased); 0 when none has that name.
    int keyCode(const QString &command) const;
    // The name of the key; empty when it is not in the table.
    QString getCommand(int vt_key) const;
    // Appends the keys of "NAME+NAME+..." at vt_keys[num + 1...]; false at the first unknown name.
    bool keyCodes(const QString &command, int &num, QList<int> &vt_keys) const;
    // Names of vt_key[1..num] joined with "+"; "??" for a key not in the table.
    QString getCommands(int num, const QList<int> &vt_key) const;
    QString getCommands2(bool ctrl, bool Shift, bool alt, int vt_key) const;
    // Presses the keys of `command` in order and releases them in reverse order.
    void emitCommand(const QString &command);
    void emitCommand2(int vt_key, bool ctrl, bool Shift, bool alt);

    int count() const { return m_keys.size() - 1; }
    KeyEntry entry(int idx) const; // 1-based; {0, ""} outside the table

private:
    KeySynth &m_synth;
    QList<KeyEntry> m_keys; // element 0 unused
};
