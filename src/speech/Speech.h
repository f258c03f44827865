#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "text/PartKind.h"

class SpeechControl;
class ReadConv;
class KanaReading;

// The speech operations: the one way the program speaks (policy over SpeechControl).
// Owns the speaking state that other parts read: m_SpeechDone, m_block_speak, m_background.
// All calls and both audio events run on the UI thread.
class Speech : public QObject {
    Q_OBJECT
public:
    // pitchLevel gives the stored pitch level (setting 3) each time it is needed.
    // kanaReading, when given, reads texts into kana for engines that need it, just before
    // they reach the engine: what the program says it speaks is unchanged.
    Speech(SpeechControl &control, std::function<int()> pitchLevel, ReadConv &readconv,
           KanaReading *kanaReading = nullptr, QObject *parent = nullptr);

    // The kind sets the pitch: links and mail addresses higher, quotations lower.
    void speakText(const QString &text, bool force = false, PartKind kind = PartKind::Plain);
    void stopSpeak();
    void speakPitchTagged(const QString &text);
    void speakNextPitchPart();

    void setVolumeLevel(int level);
    void setSpeedLevel(int level);
    // level is adjusted for the variant (1 lower, 2 higher) and written back.
    void setPitchLevel(int &level, int variant);
    // The pitch menu tries a level out: it is applied now and every text is spoken from it
    // instead of the stored level until the trial ends.
    void tryPitchLevel(int level);
    void endPitchTrial();

    // Half-width katakana (and a following sound mark) to full width; all else unchanged.
    static QString toWideKana(const QString &text);
    // Every single-byte character (ASCII, half-width katakana) to its full-width form.
    static QString toFullWidth(const QString &text);
    // value = round_half_even((max - min) * level / 10 + min)
    static int mapLevel(int min, int max, int level);

    // Audio events of the control; also called by the main timer to recover a lost stop.
    void onAudioStart();
    void onAudioStop();

    SpeechControl &control() { return m_control; }

    bool m_SpeechDone = false;
    bool m_block_speak = false;
    bool m_background = false; // another program is in the foreground

    // Hooks for the main window: run inside the audio events at their required steps.
    std::function<void()> onAudioStarted; // after m_SpeechDone = false (highlighting, indicator)
    std::function<void()> onAudioStopped; // after m_SpeechDone = true (indicator, stopHelpRead)

private:
    int storedPitchLevel() const;
    void handOver(const QString &text); // the one place a text reaches the control

    SpeechControl &m_control;
    std::function<int()> m_pitchLevel;
    ReadConv &m_readconv;
    KanaReading *m_kanaReading;
    QStringList m_pitch_parts; // index 0 unused; parts in reverse order as required
    int m_pitch_count = 0;
    bool m_pitch_active = false;
    int m_handOvers = 0; // texts handed to the control so far
    int m_triedPitch = 0; // the pitch level tried out; 0: none
};
