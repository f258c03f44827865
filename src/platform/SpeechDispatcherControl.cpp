#include "platform/SpeechDispatcherControl.h"

#include <QLoggingCategory>
#include <algorithm>
#include <climits>
#include <cmath>

Q_LOGGING_CATEGORY(lcSpeechd, "talvoro.speechd", QtWarningMsg)

namespace {

// espeak-ng at the slowest rate takes about 2 s for a kanji ("Chinese letter"), the slowest
// character measured; twice that per character, plus a wait behind other clients' messages.
constexpr int StallBaseMs = 10000;
constexpr int StallPerCharMs = 4000;
// How long the CANCEL of a stopped text may take to arrive.
constexpr int StopBoundMs = 1000;
const QString Japanese = QStringLiteral("ja");

} // namespace

SpeechDispatcherControl::SpeechDispatcherControl(std::unique_ptr<SpeechDispatcherClient> client,
                                                 Fallback fallback, const QString &module,
                                                 const QString &voice, QObject *parent)
    : SpeechControl(parent), m_client(std::move(client)), m_makeFallback(std::move(fallback))
{
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &SpeechDispatcherControl::stallTick);
    m_stopBound.setSingleShot(true);
    connect(&m_stopBound, &QTimer::timeout, this, &SpeechDispatcherControl::stopTick);

    if (!connectClient())
        return;
    m_modules = m_client->modules();
    if (!module.isEmpty()) {
        if (!m_modules.contains(module)) {
            m_openError = QStringLiteral("speech-dispatcher has no output module \"%1\" (it has: %2)")
                              .arg(module, m_modules.join(QStringLiteral(", ")));
            m_client->close();
            return;
        }
        m_modules = QStringList{module};
    }
    for (const QString &name : std::as_const(m_modules))
        m_engines.append({name, voice, true});
    m_listed = !voice.isEmpty(); // one named voice: nothing to list
    m_open = true;
    if (!m_engines.isEmpty())
        selectEngine(1);
}

SpeechDispatcherControl::~SpeechDispatcherControl()
{
    // No event handler may run once the members are gone.
    m_client->close();
}

bool SpeechDispatcherControl::connectClient()
{
    // The handler runs on the client's thread: the event is queued to this object's thread, and
    // dropped if this object is gone by then.
    const auto handler = [this](SpeechDispatcherClient::Event event, quint64 id) {
        QMetaObject::invokeMethod(this, [this, event, id] { onClientEvent(event, id); }, Qt::QueuedConnection);
    };
    return m_client->open(handler, m_openError);
}

void SpeechDispatcherControl::listVoices()
{
    if (m_listed || m_fallback || !m_open)
        return;
    m_listed = true;
    for (qsizetype i = 0; i < m_modules.size(); ++i) {
        const QString &module = m_modules[i];
        bool any = false;
        if (m_client->setModule(module)) {
            QStringList names;
            for (const SpeechDispatcherClient::Voice &voice : m_client->voices()) {
                if (isJapanese(voice.language))
                    names << voice.name;
            }
            // espeak-ng lists each voice again with every one of its ~100 variants ("Japanese+Adam"):
            // the menu keeps the voice itself; a variant stays choosable on the command line.
            for (const QString &name : names) {
                const qsizetype plus = name.indexOf(QLatin1Char('+'));
                if (plus > 0 && names.contains(name.left(plus)))
                    continue;
                m_engines.append({module, name, true});
                any = true;
            }
        }
        m_engines[i].japanese = any;
    }
    applyEngine();
}

bool SpeechDispatcherControl::isJapanese(const QString &language)
{
    return language.compare(Japanese, Qt::CaseInsensitive) == 0
        || language.startsWith(QStringLiteral("ja-"), Qt::CaseInsensitive)
        || language.startsWith(QStringLiteral("ja_"), Qt::CaseInsensitive);
}

void SpeechDispatcherControl::selectEngine(int engine)
{
    // The one in use already: at start-up the program picks the engine the constructor chose.
    if (engine < 1 || engine > m_engines.size() || engine == m_selected)
        return;
    if (m_selected != 0 && m_engines[m_selected - 1].module != m_engines[engine - 1].module)
        stop();
    m_selected = engine;
    if (m_fallback)
        m_fallback->selectEngine(1);
    else
        applyEngine();
}

void SpeechDispatcherControl::applyEngine()
{
    if (m_selected == 0)
        return;
    const Engine &e = m_engines[m_selected - 1];
    m_client->setModule(e.module);
    m_client->setLanguage(Japanese);
    m_client->setVoice(e.voice);
    // A new connection or module: every level is told again.
    m_sentPitch.reset();
    m_sentRate.reset();
    m_sentVolume.reset();
    applyLevels();
}

QString SpeechDispatcherControl::productName(int engine) const
{
    return engine >= 1 && engine <= m_engines.size() ? m_engines[engine - 1].module : QString();
}

QString SpeechDispatcherControl::modeName(int engine) const
{
    // Asked for by the engine menu: the time to list the voices has come.
    const_cast<SpeechDispatcherControl *>(this)->listVoices();
    if (engine < 1 || engine > m_engines.size())
        return {};
    const QString &voice = m_engines[engine - 1].voice;
    return voice.isEmpty() ? QStringLiteral("標準") : voice;
}

int SpeechDispatcherControl::language(int engine) const
{
    return engine >= 1 && engine <= m_engines.size() && m_engines[engine - 1].japanese ? 1041 : 0;
}

bool SpeechDispatcherControl::readsKanji() const
{
    if (m_fallback)
        return m_fallback->readsKanji();
    if (m_selected == 0)
        return true;
    // espeak(-ng) reads kana only: a kanji comes out as "Chinese letter".
    return !m_engines[m_selected - 1].module.contains(QStringLiteral("espeak"), Qt::CaseInsensitive);
}

void SpeechDispatcherControl::setPitch(int value)
{
    m_pitch = std::clamp(value, minPitch(), maxPitch());
    applyLevels();
}

void SpeechDispatcherControl::setSpeed(int value)
{
    m_speed = std::clamp(value, minSpeed(), maxSpeed());
    applyLevels();
}

void SpeechDispatcherControl::setVolume1(int value)
{
    m_volume1 = std::clamp(value, minVolume1(), maxVolume1());
    applyLevels();
}

void SpeechDispatcherControl::setVolume2(int value)
{
    m_volume2 = std::clamp(value, minVolume2(), maxVolume2());
    applyLevels();
}

void SpeechDispatcherControl::applyLevels()
{
    if (m_fallback) {
        // Same place between the fallback's ends as between ours.
        const auto onto = [](int value, int min, int max) {
            return min + int(std::lround(double(max - min) * (value + 100) / 200.0));
        };
        m_fallback->setPitch(onto(m_pitch, m_fallback->minPitch(), m_fallback->maxPitch()));
        m_fallback->setSpeed(onto(m_speed, m_fallback->minSpeed(), m_fallback->maxSpeed()));
        m_fallback->setVolume1(onto(m_volume1, m_fallback->minVolume1(), m_fallback->maxVolume1()));
        m_fallback->setVolume2(onto(m_volume2, m_fallback->minVolume2(), m_fallback->maxVolume2()));
        return;
    }
    if (!m_open)
        return;
    sendLevel(m_sentPitch, m_pitch, &SpeechDispatcherClient::setPitch);
    sendLevel(m_sentRate, m_speed, &SpeechDispatcherClient::setRate);
    // The mean, rounded towards the louder: level 1 of both stays -80, not silence.
    sendLevel(m_sentVolume, int(std::floor((m_volume1 + m_volume2) / 2.0 + 0.5)), &SpeechDispatcherClient::setVolume);
}

void SpeechDispatcherControl::sendLevel(std::optional<int> &sent, int value,
                                        bool (SpeechDispatcherClient::*set)(int))
{
    if (sent == value)
        return;
    if ((m_client.get()->*set)(value))
        sent = value;
    else
        sent.reset(); // told again next time
}

int SpeechDispatcherControl::stallBoundMs(qsizetype textLength)
{
    const long long ms = StallBaseMs + static_cast<long long>(StallPerCharMs) * textLength;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void SpeechDispatcherControl::speak(const QString &text)
{
    if (text.isEmpty())
        return; // the server would report nothing
    if (m_fallback) {
        m_fallback->speak(text);
        return;
    }
    // A stop owed for an earlier text becomes this text's end.
    m_owed = -1;
    m_stopBound.stop();
    // The text before has been heard to its last sound: the silence the module still plays after
    // it would only delay this one.
    if (m_tail >= 0 && m_open)
        m_client->cancel();
    m_tail = -1;

    qint64 id = m_open ? m_client->say(text) : -1;
    if (id < 0) {
        // The connection is gone (the server restarted or died): once more on a new one.
        qCWarning(lcSpeechd) << "speech-dispatcher did not take a text; connecting again";
        m_client->close();
        m_open = connectClient();
        if (m_open) {
            applyEngine();
            id = m_client->say(text);
        }
    }
    if (id < 0) {
        useFallback();
        m_fallback->speak(text);
        return;
    }
    m_current = id;
    m_begun = false;
    m_stall.start(stallBoundMs(text.size()));
}

void SpeechDispatcherControl::stop()
{
    if (m_fallback) {
        m_fallback->stop();
        return;
    }
    if (m_current < 0 && m_owed < 0 && !m_audible)
        return; // nothing of ours is queued or playing
    const bool cancelled = m_open && m_client->cancel();
    if (m_current >= 0) {
        if (m_audible)
            m_owed = m_current;
        m_current = -1;
        m_begun = false;
        m_stall.stop();
    }
    if (m_audible && !m_stopBound.isActive())
        // Without a connection no CANCEL will come: the audioStop follows on the next turn.
        m_stopBound.start(cancelled ? StopBoundMs : 0);
}

void SpeechDispatcherControl::onClientEvent(SpeechDispatcherClient::Event event, quint64 messageId)
{
    if (m_fallback)
        return;
    const qint64 id = qint64(messageId);
    if (event == SpeechDispatcherClient::Event::Begin) {
        if (id != m_current || m_begun)
            return; // a stopped text's late start
        m_begun = true;
        m_audible = true;
        m_stall.start(); // the whole bound again: waiting behind other clients' texts is over
        Q_EMIT audioStart();
        return;
    }
    if (event == SpeechDispatcherClient::Event::LastSound) {
        if (id == m_current && m_begun) {
            m_tail = id; // before audioStop: its handler may hand the next text over at once
            finishText();
        }
        return;
    }
    if (id == m_tail) {
        m_tail = -1;
    } else if (id == m_current) {
        finishText();
    } else if (id == m_owed) {
        stopTick();
    }
}

void SpeechDispatcherControl::finishText()
{
    m_current = -1;
    m_begun = false;
    m_stall.stop();
    m_audible = false;
    Q_EMIT audioStop();
}

void SpeechDispatcherControl::stopTick()
{
    m_stopBound.stop();
    m_owed = -1;
    if (m_current >= 0 || !m_audible)
        return;
    m_audible = false;
    Q_EMIT audioStop();
}

void SpeechDispatcherControl::stallTick()
{
    if (m_current < 0)
        return;
    // The server stopped answering: the text is given up (never handed over again).
    qCWarning(lcSpeechd) << "speech-dispatcher sent no end of a text in time";
    m_client->cancel();
    m_client->close();
    m_open = false;
    finishText();
    useFallback();
}

void SpeechDispatcherControl::useFallback()
{
    if (m_fallback)
        return;
    m_stall.stop();
    m_stopBound.stop();
    m_current = m_owed = m_tail = -1;
    m_fallback = m_makeFallback();
    connect(m_fallback.get(), &SpeechControl::audioStart, this, &SpeechControl::audioStart);
    connect(m_fallback.get(), &SpeechControl::audioStop, this, &SpeechControl::audioStop);
    m_fallback->selectEngine(1);
    applyLevels();
}

int SpeechDispatcherControl::speakingStatus() const
{
    if (m_fallback)
        return m_fallback->speakingStatus();
    return m_current >= 0 || m_audible ? 1 : 0;
}
