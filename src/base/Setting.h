#pragma once

// The user's settings. The numbers are stored: the settings file keeps setting N as "SettingN".
enum class Setting : int {
    VolumeLevel = 1,
    SpeedLevel = 2,
    PitchLevel = 3,
    ReadName = 4, // "0" reads the field, "1" skips it (the same for the other Read* settings)
    ReadMail = 5,
    ReadDate = 6,
    AsciiArtFilter = 7, // "1" skips messages that hold ASCII art
    ReadId = 8,
    ReadHost = 9,
    ReadNumber = 10,
    ExitMode = 11,
    ScreenReaderUse = 12,
    SpeechEngine = 13,
    SwapLeftRight = 14,
    UseProxy = 15,
    ProxyAddress = 16,
    AnnounceQuoteLevels = 17,
    ImePhonetic = 18,
    MovePhonetic = 19,
    ImeKind = 20,
    MoveKind = 21,
    ImeRange = 22,
    MoveDetail = 23,
    PunctuationReading = 24,
    BracketReading = 25,
    SymbolReading = 26,
    FontSize = 27,
    WindowSize = 28,
    ColorScheme = 29,
    KanjiReading = 30, // KanaReading::Mode: "0" automatic, "1" always, "2" never
};

constexpr int SettingCount = 30;
