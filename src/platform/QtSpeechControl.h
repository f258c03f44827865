#pragma once

#include <QList>
#include <QLocale>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

#include "platform/SpeechControl.h"

// The speech engine over Qt TextToSpeech (speech-dispatcher on Linux).
// Each (Qt engine, voice) pair is one engine, numbered from 1: mode name = voice name,
// product name = Qt engine name, language = the voice's Windows language id.
// Ranges: pitch and speed -100..100 (Qt -1..1), both volumes 0..100. Qt has one volume: the
// two are applied as their mean (Qt 0..1), so the same level set on both is heard as level/10
// of full volume, ten even steps (speech-dispatcher -80, -60, ... 100), none of them silent.
//
// Threads: every member runs on the UI thread, and so do audioStart/audioStop: they are
// raised from QTextToSpeech::stateChanged, which Qt delivers on the thread owning the
// QTextToSpeech object (the engine's own callbacks are queued there).
//
// audioStart = Speaking after a speak; audioStop = Ready or Error after it. A text still
// "speaking" after 2 s + 400 ms per character is taken as finished (speech-dispatcher
// without an audio device never reports Ready). After stop() the Ready of the stopped text
// may arrive after the next text was handed over; it is never reported as that text's end.
class QtSpeechControl : public SpeechControl
{
    Q_OBJECT
public:
    // engineName picks the Qt engine ("speechd"); empty uses every available engine.
    explicit QtSpeechControl(const QString &engineName = {}, QObject *parent = nullptr);
    ~QtSpeechControl() override;

    void speak(const QString &text) override;
    void stop() override;

    void setPitch(int value) override;
    int maxPitch() const override { return 100; }
    int minPitch() const override { return -100; }
    void setSpeed(int value) override;
    int maxSpeed() const override { return 100; }
    int minSpeed() const override { return -100; }
    void setVolume1(int value) override;
    int minVolume1() const override { return 0; }
    int maxVolume1() const override { return 100; }
    void setVolume2(int value) override;
    int minVolume2() const override { return 0; }
    int maxVolume2() const override { return 100; }

    void selectEngine(int engine) override;
    int engineCount() const override { return int(m_voices.size()); }
    QString productName(int engine) const override;
    QString modeName(int engine) const override;
    int language(int engine) const override;
    int speakingStatus() const override;
    // False when the selected voice is espeak-ng's (by its engine or voice name).
    bool readsKanji() const override;
    // espeak-ng's voices: an engine or voice name with "espeak", or speech-dispatcher's names for
    // espeak-ng's Japanese voice and its variants ("Japanese", "Japanese+Alex").
    static bool isKanaOnlyVoice(const QString &engine, const QString &voice);

    // Reaction to the engine's state; connected to QTextToSpeech::stateChanged.
    void onEngineState(QTextToSpeech::State state);
    // The bound on a text's (or a stop's) duration ran out.
    void guardTick();

    // The volume handed to Qt (0..1).
    double qtVolume() const;

    // Helpers, public for tests.
    static int windowsLanguageId(const QLocale &locale);
    static int guardBoundMs(qsizetype textLength);
    // Integer value in [min, max] onto [qtMin, qtMax], clamped.
    static double toQtRange(int value, int min, int max, double qtMin, double qtMax);

private:
    struct Voice {
        QTextToSpeech *tts;
        QVoice voice;
        QLocale locale;
    };

    void addEngine(const QString &name);
    void applyLevels();
    void finishText();

    QList<QTextToSpeech *> m_engines;
    QList<Voice> m_voices;
    QTextToSpeech *m_current = nullptr;
    int m_pitch = 0, m_speed = 0, m_volume1 = 100, m_volume2 = 100;

    QTimer m_guard;
    bool m_textPending = false; // a text was handed over and its end not yet reported
    bool m_audible = false; // audioStart raised and no audioStop since
    bool m_engineSpeaking = false; // the engine's last reported state is Speaking
    bool m_staleReady = false; // the next Ready belongs to a text stopped before the current one
};
