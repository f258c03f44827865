#pragma once

#include <QProcessEnvironment>
#include <QString>

// Whether speech-dispatcher answers, asked within a bound before Qt's backend connects: that
// backend connects inside QTextToSpeech's constructor and waits without a limit for a server
// that accepts but never answers (one left hanging without an audio device does).
// When nothing listens on the socket (none, or one left by a server that is gone), the server is
// started as libspeechd would start it, and asked again.
class SpeechDispatcherProbe {
public:
    // Where libspeechd connects: SPEECHD_ADDRESS ("unix_socket:PATH" or "inet_socket:HOST[:PORT]"),
    // else $XDG_RUNTIME_DIR (or the cache folder) /speech-dispatcher/speechd.sock.
    struct Address {
        QString socketPath; // a unix socket; empty for an inet socket
        QString host;
        quint16 port = 0;
    };
    static Address defaultAddress(const QProcessEnvironment &env);

    // spawnProgram: the server, started with "--spawn" when its unix socket is missing.
    SpeechDispatcherProbe(int spawnBoundMs, int answerBoundMs,
                          const QString &spawnProgram = QStringLiteral("speech-dispatcher"));

    // True when the server answers a client's first command within the bound.
    bool answers(const Address &address);

private:
    enum class Reply { Answered, Silent, NobodyListens };
    Reply ask(const Address &address);
    bool spawn(const QString &socketPath);

    int m_spawnBoundMs;
    int m_answerBoundMs;
    QString m_spawnProgram;
};
