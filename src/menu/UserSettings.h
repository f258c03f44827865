#pragma once

#include <QString>
#include <QStringList>

#include "base/SettingsSource.h"

class ConfigStore;

// The user's 30 settings as texts, written through to the settings store at once
// (group "Config", keys "Setting1".."Setting30").
class UserSettings : public SettingsSource {
public:
    enum Index {
        volume_level = 1, speed_level, pitch_level, read_name, read_mail, read_date, aa_filter,
        read_id, read_host, read_number, exit_mode, sr_coop, engine_no, lr_reverse, use_proxy,
        proxy_addr, quote_level, ime_phonetic, move_phonetic, ime_kind, move_kind, ime_range,
        move_detail, punct_read, bracket_read, symbol_read, font_size, window_size, color_scheme,
        kanji_reading // KanaReading::Mode: 0 automatic, 1 always, 2 never
    };
    static constexpr int Count = 30;
    static const QString Defaults; // ",10,6,5,..." element N is the default of setting N

    explicit UserSettings(ConfigStore &store);

    // Returns the error text when the defaults text does not hold Count values, else empty.
    QString InitInstance();
    QString Get_(int idx) const override; // "1" outside 1..Count
    void Set_(int idx, const QString &setting); // ignored outside 1..Count
    // Setting read as an integer; 0 for a text that is not a number.
    int GetInt(int idx) const;

    ConfigStore &store() { return m_store; }

private:
    ConfigStore &m_store;
    QStringList m_values; // index 0 unused
};
