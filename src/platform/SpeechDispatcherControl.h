#pragma once

#include <QList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/SpeechControl.h"
#include "platform/SpeechDispatcherClient.h"

// The speech engine over speech-dispatcher, on a client connection of its own.
//
// Engines, numbered from 1: first each output module with its own voice for Japanese (mode
// name "標準"), then every Japanese voice of each module. Listing the voices makes the server
// busy for a second or two (espeak-ng has some 13,000), so it is done only when a mode name is
// first asked for (the engine menu), never before the greeting. Product name = module,
// mode name = voice, language 1041. Every range is speech-dispatcher's own -100..100; the two
// volumes are applied as their mean.
//
// Events: audioStart on the BEGIN of the message it sent last, audioStop when its last sound has
// been played (the client's mark at its end; else its END) or on its CANCEL, matched by message
// id: the end of a stopped text is never taken for the next one's. The next text cancels the
// silence the module still plays after a text's last sound. stop() cancels this connection's messages only; when the stopped text was audible,
// its CANCEL raises the one audioStop, unless another text is handed over first (then that
// text's end is the one). A text that neither begins nor ends within a generous bound (from
// its length at the slowest speed) means the server stopped answering.
//
// Failure: when a text cannot be handed over, the connection is opened once more; when that
// fails too, or the server stopped answering, every later call goes to the fallback engine
// (made once, by the given function, which says so). A text is never handed over twice.
//
// Threads: every member runs on the UI thread. The client's events arrive on its own thread
// and are queued to this object's thread; audioStart/audioStop are emitted there.
class SpeechDispatcherControl : public SpeechControl
{
    Q_OBJECT
public:
    using Fallback = std::function<std::unique_ptr<SpeechControl>()>;

    // module/voice narrow the engines to one module, or one voice of one module.
    SpeechDispatcherControl(std::unique_ptr<SpeechDispatcherClient> client, Fallback fallback,
                            const QString &module = {}, const QString &voice = {}, QObject *parent = nullptr);
    ~SpeechDispatcherControl() override;

    // False when the server could not be reached or has no such module; see openError().
    bool isOpen() const { return m_open; }
    QString openError() const { return m_openError; }

    void speak(const QString &text) override;
    void stop() override;

    void setPitch(int value) override;
    int maxPitch() const override { return 100; }
    int minPitch() const override { return -100; }
    void setSpeed(int value) override;
    int maxSpeed() const override { return 100; }
    int minSpeed() const override { return -100; }
    void setVolume1(int value) override;
    int minVolume1() const override { return -100; }
    int maxVolume1() const override { return 100; }
    void setVolume2(int value) override;
    int minVolume2() const override { return -100; }
    int maxVolume2() const override { return 100; }

    void selectEngine(int engine) override;
    int engineCount() const override { return int(m_engines.size()); }
    bool listsMoreEngines() const override { return !m_listed && m_open && !m_fallback; }
    void listAllEngines() override { listVoices(); }
    QString productName(int engine) const override;
    QString modeName(int engine) const override;
    int language(int engine) const override;
    int speakingStatus() const override;
    bool readsKanji() const override;

    // Lists every module's Japanese voices (once).
    void listVoices();
    bool usesFallback() const { return m_fallback != nullptr; }

    // A client event, on the UI thread (queued there from the client's thread).
    void onClientEvent(SpeechDispatcherClient::Event event, quint64 messageId);
    // The timers' slots, callable directly.
    void stallTick(); // the current text neither began nor ended in time
    void stopTick(); // delivers the audioStop owed by stop()

    static int stallBoundMs(qsizetype textLength);
    static bool isJapanese(const QString &language);

private:
    struct Engine {
        QString module;
        QString voice; // empty: the module's own voice for Japanese
        bool japanese = true;
    };

    bool connectClient();
    void applyEngine();
    void applyLevels();
    void sendLevel(std::optional<int> &sent, int value, bool (SpeechDispatcherClient::*set)(int));
    void finishText();
    void useFallback();

    std::unique_ptr<SpeechDispatcherClient> m_client;
    Fallback m_makeFallback;
    std::unique_ptr<SpeechControl> m_fallback;
    bool m_open = false;
    QString m_openError;

    QStringList m_modules;
    QList<Engine> m_engines;
    bool m_listed = false;
    int m_selected = 0;
    int m_pitch = 0, m_speed = 0, m_volume1 = 100, m_volume2 = 100;
    // The levels the server was last told on this connection and module: each request waits for
    // the server's answer, and every part of a thread being read sets its pitch.
    std::optional<int> m_sentPitch, m_sentRate, m_sentVolume;

    QTimer m_stall;
    QTimer m_stopBound;
    qint64 m_current = -1; // id of the text handed over last, until its end
    qint64 m_owed = -1; // id of a stopped audible text whose audioStop is owed
    qint64 m_tail = -1; // id of a text heard to its last sound, whose End has not come yet
    bool m_begun = false; // the current text's BEGIN arrived
    bool m_audible = false; // audioStart raised and no audioStop since
};
