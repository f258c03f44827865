#pragma once

#include <memory>

#include "platform/RequestThread.h"
#include "platform/SpeechDispatcherClient.h"

// A speech-dispatcher client connection over libspeechd (threaded mode). libspeechd waits for
// the server's replies without a limit: requests run on a thread of their own, waited for 5 s at
// most; a server that did not answer in time is not asked again on this connection. The server is the
// one libspeechd finds (SPEECHD_ADDRESS, else the user's runtime folder); it is not started
// here (the start-up probe starts it when needed).
// The event handler runs on libspeechd's thread.
class LibspeechdClient final : public SpeechDispatcherClient {
public:
    explicit LibspeechdClient(const QString &clientName = QStringLiteral("talvoro"));
    ~LibspeechdClient() override;
    LibspeechdClient(const LibspeechdClient &) = delete;
    LibspeechdClient &operator=(const LibspeechdClient &) = delete;

    bool open(const EventHandler &handler, QString &error) override;
    void close() override;

    qint64 say(const QString &text) override;
    bool cancel() override;

    bool setRate(int value) override;
    bool setPitch(int value) override;
    bool setVolume(int value) override;

    QStringList modules() override;
    bool setModule(const QString &module) override;
    bool setLanguage(const QString &language) override;
    bool setVoice(const QString &voice) override;
    QList<Voice> voices() override;

    // A text as SSML: markup escaped, characters XML cannot hold as spaces, the mark of its last
    // sound at the end.
    static QByteArray ssmlWithLastSoundMark(const QString &text);

private:
    // Runs call(connection) on the request thread; failed when there is no connection or the
    // server did not answer in time.
    template <class Result, class Request>
    Result request(Request call, Result failed);

    struct Connection; // libspeechd's connection, kept out of this header
    QByteArray m_clientName;
    std::unique_ptr<Connection> m_connection;
    QString m_module; // the output module set last
    std::unique_ptr<RequestThread> m_requests;
    int m_slot = -1; // of the event table
    bool m_marks = false; // texts go as SSML with the mark of their last sound
    EventHandler m_handler;
};
