#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/SpeechControl.h"

// A speech control whose engines, ranges and events the test sets and fires.
class FakeSpeechControl : public SpeechControl {
    Q_OBJECT
public:
    struct Engine {
        QString mode;
        QString product;
        int language;
    };

    FakeSpeechControl();

    void speak(const QString &text) override;
    void stop() override;
    void setPitch(int value) override { pitch = value; }
    int maxPitch() const override { return pitchMax; }
    int minPitch() const override { return pitchMin; }
    void setSpeed(int value) override { speed = value; }
    int maxSpeed() const override { return speedMax; }
    int minSpeed() const override { return speedMin; }
    void setVolume1(int value) override { volume1 = value; }
    int minVolume1() const override { return volume1Min; }
    int maxVolume1() const override { return volume1Max; }
    void setVolume2(int value) override { volume2 = value; }
    int minVolume2() const override { return volume2Min; }
    int maxVolume2() const override { return volume2Max; }
    void selectEngine(int engine) override { selected = engine; }
    int engineCount() const override { return engines.size(); }
    bool listsMoreEngines() const override { return !unlisted.isEmpty(); }
    void listAllEngines() override
    {
        engines += unlisted;
        unlisted.clear();
    }
    QString productName(int engine) const override;
    QString modeName(int engine) const override;
    int language(int engine) const override;
    int speakingStatus() const override { return speaking ? 1 : 0; }
    bool readsKanji() const override { return kanji; }

    // Test side: raise the engine's events.
    void fireStart();
    void fireStop();
    // Ends the current text: start (if not yet) and stop events.
    void finish();

    QStringList spoken;      // every text handed to speak, in order
    QList<int> spokenPitch;  // the pitch set when each text was handed over
    int stops = 0;
    bool speaking = false;
    int pitch = 0, speed = 0, volume1 = 0, volume2 = 0;
    int pitchMin = 0, pitchMax = 100, speedMin = 0, speedMax = 100;
    int volume1Min = 0, volume1Max = 100, volume2Min = 0, volume2Max = 100;
    int selected = 0;
    bool kanji = true; // false: a voice that reads kana only
    QList<Engine> engines;
    QList<Engine> unlisted; // engines counted only once listAllEngines() has run
};
