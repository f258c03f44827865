#pragma once

#include <QObject>
#include <QString>

// The speech engine control: exactly the members the program speaks through.
// Engines are numbered from 1. Ranges are the engine's own integers.
// audioStart/audioStop are always emitted on the UI thread (adapters queue them there).
class SpeechControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SpeechControl() override = default;

    virtual void speak(const QString &text) = 0;
    virtual void stop() = 0;

    virtual void setPitch(int value) = 0;
    virtual int maxPitch() const = 0;
    virtual int minPitch() const = 0;
    virtual void setSpeed(int value) = 0;
    virtual int maxSpeed() const = 0;
    virtual int minSpeed() const = 0;
    virtual void setVolume1(int value) = 0;
    virtual int minVolume1() const = 0;
    virtual int maxVolume1() const = 0;
    virtual void setVolume2(int value) = 0;
    virtual int minVolume2() const = 0;
    virtual int maxVolume2() const = 0;

    virtual void selectEngine(int engine) = 0;
    virtual int engineCount() const = 0;
    // Engines slow to list (a voice of each module) may be counted only once listAllEngines()
    // has run: true until then.
    virtual bool listsMoreEngines() const { return false; }
    virtual void listAllEngines() {}
    virtual QString productName(int engine) const = 0;
    virtual QString modeName(int engine) const = 0;
    // Windows language id: 1041 (or 17) for Japanese.
    virtual int language(int engine) const = 0;
    static bool isJapaneseLanguage(int id) { return id == 17 || id == 1041; }
    // 0 when no audio is playing.
    virtual int speakingStatus() const = 0;
    // False for a voice that reads kana only (espeak-ng's): texts then go through the kana reading.
    virtual bool readsKanji() const { return true; }

Q_SIGNALS:
    void audioStart();
    void audioStop();
};
