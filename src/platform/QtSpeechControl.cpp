/*
 * Speaks through Qt's QTextToSpeech and turns its engine states into audioStart and audioStop
 * signals. The constructor creates one QTextToSpeech per usable engine and a flat list of Japanese
 * voices, numbered from 1 for selectEngine() and the name and language queries; the chosen voice's
 * engine becomes m_current. speak() marks a text pending and arms a single-shot guard.
 * onEngineState() and guardTick() both end the text through finishText(), so audioStop follows
 * even when the engine never reports Ready. Pitch, speed and two volumes are stored as integers
 * within the base class's ranges and mapped into Qt's ranges whenever they or the engine change.
 */
#include "platform/QtSpeechControl.h"

#include <QHash>
#include <algorithm>

namespace
{

// The guard for one text is 2000 ms plus 400 ms per character; for example, 10 characters give
// 6000 ms.
constexpr int kGuardBaseMs = 2000;
constexpr int kGuardPerCharMs = 400;
// How long the end of a stopped text may take to be confirmed by the engine.
constexpr int kStopBoundMs = 500;

} // namespace

QtSpeechControl::QtSpeechControl(const QString &engineName, QObject *parent)
    : SpeechControl(parent)
{
    m_guard.setSingleShot(true);
    connect(&m_guard, &QTimer::timeout, this, &QtSpeechControl::guardTick);

    const QStringList names
        = engineName.isEmpty() ? QTextToSpeech::availableEngines() : QStringList { engineName };
    for (const QString &name : names)
        addEngine(name);
    // Voice 1 is chosen when any Japanese voice exists. Otherwise the first engine keeps its
    // default voice, and selectEngine() refuses every number because it counts voices, not
    // engines.
    if (!m_voices.isEmpty())
        selectEngine(1);
    else if (!m_engines.isEmpty())
        m_current = m_engines.first();
}

QtSpeechControl::~QtSpeechControl() = default;

void QtSpeechControl::addEngine(const QString &name)
{
    // A name Qt does not offer is skipped, so a configured engine that is missing leaves both
    // lists empty.
    if (!QTextToSpeech::availableEngines().contains(name))
        return;
    auto *tts = new QTextToSpeech(name, this);
    if (tts->state() == QTextToSpeech::Error) {
        delete tts;
        return;
    }
    m_engines.append(tts);
    // Every engine reports its states, but only the current one's reach onEngineState(). An engine
    // left behind by selectEngine() therefore cannot end the current text.
    connect(tts, &QTextToSpeech::stateChanged, this, [this, tts](QTextToSpeech::State state) {
        if (tts == m_current)
            onEngineState(state);
    });

    // availableVoices() lists the voices of the current locale only. Only Japanese voices are
    // offered: the program reads Japanese text, and a synthesiser may bring thousands of others,
    // which would make the start slow and the engine menu endless.
    const QLocale original = tts->locale();
    for (const QLocale &locale : tts->availableLocales()) {
        if (locale.language() != QLocale::Japanese)
            continue;
        tts->setLocale(locale);
        for (const QVoice &voice : tts->availableVoices()) {
            // The same voice may be listed under several Japanese locales; it is kept once, with
            // the first locale it appeared under.
            const bool known = std::any_of(m_voices.cbegin(), m_voices.cend(),
                [&](const Voice &v) { return v.tts == tts && v.voice == voice; });
            if (!known)
                m_voices.append({ tts, voice, locale });
        }
    }
    // The loop leaves the engine on its last Japanese locale, so the original locale is put back
    // here.
    tts->setLocale(original);
}

void QtSpeechControl::selectEngine(int engine)
{
    if (engine < 1 || engine > m_voices.size())
        return;
    const Voice &v = m_voices[engine - 1];
    // The old engine is stopped before switching. Its later Ready is then ignored because
    // m_current has moved, so the guard that stop() starts delivers audioStop.
    if (m_current && m_current != v.tts)
        stop();
    m_current = v.tts;
    m_current->setLocale(v.locale);
    m_current->setVoice(v.voice);
    applyLevels();
}

QString QtSpeechControl::productName(int engine) const
{
    return engine >= 1 && engine <= m_voices.size() ? m_voices[engine - 1].tts->engine() : QString();
}

QString QtSpeechControl::modeName(int engine) const
{
    return engine >= 1 && engine <= m_voices.size() ? m_voices[engine - 1].voice.name() : QString();
}

int QtSpeechControl::language(int engine) const
{
    if (engine < 1 || engine > m_voices.size())
        return 0;
    const Voice &v = m_voices[engine - 1];
    // speech-dispatcher voices carry their language; the locale they were listed under is the fallback.
    const QLocale locale = v.voice.locale().language() != QLocale::C ? v.voice.locale() : v.locale;
    return windowsLanguageId(locale);
}

double QtSpeechControl::toQtRange(int value, int min, int max, double qtMin, double qtMax)
{
    // An empty range maps every value to qtMin. Otherwise the mapping is linear after clamping;
    // for example, 5 in 0..10 mapped to -1..1 gives 0.0.
    if (max <= min)
        return qtMin;
    const int clamped = std::clamp(value, min, max);
    return qtMin + (qtMax - qtMin) * double(clamped - min) / double(max - min);
}

void QtSpeechControl::setPitch(int value)
{
    m_pitch = std::clamp(value, minPitch(), maxPitch());
    applyLevels();
}

void QtSpeechControl::setSpeed(int value)
{
    m_speed = std::clamp(value, minSpeed(), maxSpeed());
    applyLevels();
}

void QtSpeechControl::setVolume1(int value)
{
    m_volume1 = std::clamp(value, minVolume1(), maxVolume1());
    applyLevels();
}

void QtSpeechControl::setVolume2(int value)
{
    m_volume2 = std::clamp(value, minVolume2(), maxVolume2());
    applyLevels();
}

void QtSpeechControl::applyLevels()
{
    if (!m_current)
        return;
    m_current->setPitch(toQtRange(m_pitch, minPitch(), maxPitch(), -1.0, 1.0));
    m_current->setRate(toQtRange(m_speed, minSpeed(), maxSpeed(), -1.0, 1.0));
    m_current->setVolume(qtVolume());
}

double QtSpeechControl::qtVolume() const
{
    const double v1 = toQtRange(m_volume1, minVolume1(), maxVolume1(), 0.0, 1.0);
    const double v2 = toQtRange(m_volume2, minVolume2(), maxVolume2(), 0.0, 1.0);
    // The two volumes combine as their average; for example, one at full and one silent give 0.5.
    return (v1 + v2) / 2.0;
}

int QtSpeechControl::guardBoundMs(qsizetype textLength)
{
    const long long ms = kGuardBaseMs + static_cast<long long>(kGuardPerCharMs) * textLength;
    // Computed in long long so a very long text cannot overflow int; the bound saturates at
    // INT_MAX.
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void QtSpeechControl::speak(const QString &text)
{
    if (text.isEmpty())
        return; // the engine ignores it and would report nothing
    // While the engine still reports Speaking, its next Ready ends the text before this one.
    m_staleReady = m_engineSpeaking;
    m_textPending = true;
    // The guard is armed even without an engine, so audioStop still follows the text.
    m_guard.start(guardBoundMs(text.size()));
    if (m_current)
        m_current->say(text);
}

void QtSpeechControl::stop()
{
    if (m_textPending || m_audible) {
        // A text that never became audible ends quietly, with its pending flag dropped and no
        // audioStop. An audible one gets the short guard so that audioStop still comes.
        m_textPending = false;
        m_guard.stop();
        if (m_audible)
            m_guard.start(kStopBoundMs); // the engine's Ready will deliver the audioStop
    }
    if (m_current)
        m_current->stop();
}

void QtSpeechControl::onEngineState(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Speaking:
        m_engineSpeaking = true;
        // Speaking counts as this program's audio only while a text is pending, so a late Speaking
        // after stop() starts nothing.
        if (m_textPending) {
            m_audible = true;
            Q_EMIT audioStart();
        }
        break;
    case QTextToSpeech::Ready:
    case QTextToSpeech::Error:
        m_engineSpeaking = false;
        if (m_staleReady && m_textPending && state == QTextToSpeech::Ready) {
            m_staleReady = false; // the stopped text's end, not the current one's
            break;
        }
        m_staleReady = false;
        // This also ends a text after stop(): m_audible is still set, so the owed audioStop is
        // delivered here rather than by the guard.
        if (m_textPending || m_audible)
            finishText();
        break;
    case QTextToSpeech::Paused:
        break;
    }
}

void QtSpeechControl::guardTick()
{
    m_guard.stop();
    // The engine never confirmed the end in time, so the text is ended as if Ready had come.
    if (m_textPending || m_audible)
        finishText();
}

void QtSpeechControl::finishText()
{
    m_guard.stop();
    m_textPending = false;
    m_audible = false;
    Q_EMIT audioStop();
}

int QtSpeechControl::speakingStatus() const
{
    return m_textPending || m_audible ? 1 : 0;
}

bool QtSpeechControl::readsKanji() const
{
    // Without an engine, kanji are assumed to be readable.
    return !m_current || !isKanaOnlyVoice(m_current->engine(), m_current->voice().name());
}

bool QtSpeechControl::isKanaOnlyVoice(const QString &engine, const QString &voice)
{
    // Any eSpeak engine or voice, and any voice named Japanese or Japanese+variant, is treated as
    // reading kana only.
    if (engine.contains(QLatin1String("espeak"), Qt::CaseInsensitive)
        || voice.contains(QLatin1String("espeak"), Qt::CaseInsensitive))
        return true;
    return voice == QLatin1String("Japanese") || voice.startsWith(QLatin1String("Japanese+"));
}

int QtSpeechControl::windowsLanguageId(const QLocale &locale)
{
    static const QHash<int, int> ids = {
        { QLocale::Japanese, 1041 },
        { QLocale::English, 1033 },
        { QLocale::Korean, 1042 },
        { QLocale::German, 1031 },
        { QLocale::French, 1036 },
        { QLocale::Spanish, 3082 },
        { QLocale::Italian, 1040 },
        { QLocale::Russian, 1049 },
        { QLocale::Dutch, 1043 },
        { QLocale::Polish, 1045 },
        { QLocale::Swedish, 1053 },
        { QLocale::Finnish, 1035 },
        { QLocale::Danish, 1030 },
        { QLocale::NorwegianBokmal, 1044 },
        { QLocale::Czech, 1029 },
        { QLocale::Greek, 1032 },
        { QLocale::Turkish, 1055 },
        { QLocale::Hungarian, 1038 },
        { QLocale::Arabic, 1025 },
        { QLocale::Hebrew, 1037 },
        { QLocale::Thai, 1054 },
        { QLocale::Vietnamese, 1066 },
        { QLocale::Hindi, 1081 },
        { QLocale::Ukrainian, 1058 },
    };
    // Three languages are resolved by territory; every other language comes from the table, and 0
    // is returned when it is absent.
    switch (locale.language()) {
    case QLocale::Chinese:
        return locale.territory() == QLocale::Taiwan ? 1028 : 2052;
    case QLocale::Portuguese:
        return locale.territory() == QLocale::Portugal ? 2070 : 1046;
    case QLocale::English:
        return locale.territory() == QLocale::UnitedKingdom ? 2057 : 1033;
    default:
        return ids.value(locale.language(), 0);
    }
}
