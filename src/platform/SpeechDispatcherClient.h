#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The few speech-dispatcher requests the speech-dispatcher engine makes, on one client
// connection of its own. The real one is LibspeechdClient; tests use a fake.
// Every request runs on the caller's thread; the event handler runs on whatever thread the
// client library delivers events on (libspeechd: its reader thread).
class SpeechDispatcherClient {
public:
    // LastSound: the text's last sound has been played; the server still plays the silence the
    // module puts after a text before it reports End (some 300 ms with espeak-ng).
    enum class Event { Begin, LastSound, End, Cancel };
    using EventHandler = std::function<void(Event event, quint64 messageId)>;

    struct Voice {
        QString name;
        QString language; // "ja", "ja-JP", ...
        QString variant;
    };

    virtual ~SpeechDispatcherClient() = default;

    // Connects and asks for begin, end and cancel events of this connection's messages.
    // False (with a reason) when the server cannot be reached.
    virtual bool open(const EventHandler &handler, QString &error) = 0;
    virtual void close() = 0;

    // The message id, or -1 when the text could not be handed over (the connection is gone).
    virtual qint64 say(const QString &text) = 0;
    // Cancels this connection's messages only.
    virtual bool cancel() = 0;

    // Each -100..100.
    virtual bool setRate(int value) = 0;
    virtual bool setPitch(int value) = 0;
    virtual bool setVolume(int value) = 0;

    virtual QStringList modules() = 0;
    virtual bool setModule(const QString &module) = 0;
    virtual bool setLanguage(const QString &language) = 0;
    // Empty: the module's own voice for the language.
    virtual bool setVoice(const QString &voice) = 0;
    // Every voice of the current module.
    virtual QList<Voice> voices() = 0;
};
