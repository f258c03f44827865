#pragma once

#include <QFile>
#include <QList>
#include <QTimer>

#include "platform/SpeechControl.h"

// A speech engine that writes what it would say: each text handed to speak becomes one UTF-8
// line of a file or of stdout ("\r", "\n" and "\\" inside the text written as \r, \n, \\),
// flushed at once. Speaking a text takes msPerChar per character (0 allowed).
//
// Events: audioStart for a text on the next turn of the event loop, audioStop when its
// simulated time is over. stop() of a text whose audioStart was raised raises one queued
// audioStop, unless another text is handed over before it is delivered: then that text's
// end is the one audioStop (the end of a stopped text is never reported as the end of the
// next). A text stopped before its start was raised raises nothing.
// Texts handed over while one is speaking are queued, as with a real engine.
// All events are emitted on the thread that owns the object (the UI thread).
class TranscriptSpeechControl : public SpeechControl
{
    Q_OBJECT
public:
    // path empty or "-" writes to stdout.
    TranscriptSpeechControl(const QString &path, int msPerChar, QObject *parent = nullptr);
    ~TranscriptSpeechControl() override;

    void speak(const QString &text) override;
    void stop() override;

    void setPitch(int value) override { m_pitch = value; }
    int maxPitch() const override { return 100; }
    int minPitch() const override { return 0; }
    void setSpeed(int value) override { m_speed = value; }
    int maxSpeed() const override { return 100; }
    int minSpeed() const override { return 0; }
    void setVolume1(int value) override { m_volume1 = value; }
    int minVolume1() const override { return 0; }
    int maxVolume1() const override { return 100; }
    void setVolume2(int value) override { m_volume2 = value; }
    int minVolume2() const override { return 0; }
    int maxVolume2() const override { return 100; }

    void selectEngine(int engine) override { m_selected = engine; }
    int engineCount() const override { return 1; }
    QString productName(int engine) const override;
    QString modeName(int engine) const override;
    int language(int engine) const override;
    // 1 from speak until the text's audioStop has been raised (or it was stopped unheard).
    int speakingStatus() const override;

    int pitch() const { return m_pitch; }
    int speed() const { return m_speed; }
    int volume1() const { return m_volume1; }
    int volume2() const { return m_volume2; }
    int selectedEngine() const { return m_selected; }
    bool isOpen() const { return m_out.isOpen(); }

    // The timers' slots, callable directly (tests drive time through them).
    void startTick(); // raises audioStart for the current text
    void finishTick(); // its simulated time is over: audioStop, next queued text
    void stopTick(); // delivers the audioStop owed by stop()
    // Simulated duration of the current text in ms, -1 when none is speaking.
    int currentDurationMs() const { return m_active ? m_currentMs : -1; }

    // Text as written to the transcript line (without the line end).
    static QString escapeLine(const QString &text);

private:
    void writeLine(const QString &text);
    void begin(int durationMs);
    int durationFor(const QString &text) const;

    QFile m_out;
    int m_msPerChar;
    QTimer m_startTimer;
    QTimer m_finishTimer;
    QTimer m_stopTimer;
    QList<int> m_queue; // durations of texts waiting behind the current one
    bool m_active = false; // a text is current (its start may still be pending)
    bool m_started = false; // audioStart raised for the current text
    bool m_audible = false; // audioStart raised and no audioStop since
    int m_currentMs = 0;
    int m_pitch = 50, m_speed = 50, m_volume1 = 100, m_volume2 = 100;
    int m_selected = 1;
};
