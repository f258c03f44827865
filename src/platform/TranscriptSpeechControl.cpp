/*
 * Simulates a speech engine with timers. speak writes the text as one escaped line, then starts it
 * or queues its duration behind the current text. begin arms a zero-interval start timer, so
 * audioStart arrives on a later event-loop turn. startTick arms the finish timer for the duration,
 * and finishTick ends the text, begins the next queued one and raises audioStop. stop clears
 * everything and, if an audioStart is unanswered, arms the stop timer that delivers the owed
 * audioStop; m_active, m_started and m_audible are checked by every tick.
 */
#include "platform/TranscriptSpeechControl.h"

#include <QtGlobal>
#include <climits>
#include <cstdio>

TranscriptSpeechControl::TranscriptSpeechControl(const QString &path, int msPerChar, QObject *parent)
    : SpeechControl(parent)
    , m_msPerChar(qMax(0, msPerChar))
{
    if (path.isEmpty() || path == QLatin1String("-")) {
        (void)m_out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    } else {
        m_out.setFileName(path);
        // A transcript that cannot be written leaves the engine silent but working.
        (void)m_out.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    for (QTimer *timer : { &m_startTimer, &m_finishTimer, &m_stopTimer })
        timer->setSingleShot(true);
    m_startTimer.setInterval(0);
    m_stopTimer.setInterval(0);
    connect(&m_startTimer, &QTimer::timeout, this, &TranscriptSpeechControl::startTick);
    connect(&m_finishTimer, &QTimer::timeout, this, &TranscriptSpeechControl::finishTick);
    connect(&m_stopTimer, &QTimer::timeout, this, &TranscriptSpeechControl::stopTick);
}

TranscriptSpeechControl::~TranscriptSpeechControl() = default;

QString TranscriptSpeechControl::escapeLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out.append(QLatin1String("\\\\"));
        else if (c == u'\r')
            out.append(QLatin1String("\\r"));
        else if (c == u'\n')
            out.append(QLatin1String("\\n"));
        else
            out.append(c);
    }
    return out;
}

void TranscriptSpeechControl::writeLine(const QString &text)
{
    if (!m_out.isOpen())
        return;
    m_out.write((escapeLine(text) + u'\n').toUtf8());
    m_out.flush();
}

int TranscriptSpeechControl::durationFor(const QString &text) const
{
    // The count is in UTF-16 units, so a surrogate pair counts twice. The product is taken in long
    // long and capped; e.g. 100 ms times 30,000,000 units is 3,000,000,000, which becomes INT_MAX.
    const long long ms = static_cast<long long>(m_msPerChar) * text.size();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void TranscriptSpeechControl::speak(const QString &text)
{
    writeLine(text);
    if (m_active)
        m_queue.append(durationFor(text));
    else
        begin(durationFor(text));
}

void TranscriptSpeechControl::begin(int durationMs)
{
    m_active = true;
    m_started = false;
    m_currentMs = durationMs;
    m_stopTimer.stop(); // a stop owed for an earlier text becomes this text's end
    m_startTimer.start();
}

void TranscriptSpeechControl::stop()
{
    m_queue.clear();
    m_startTimer.stop();
    m_finishTimer.stop();
    m_active = false;
    m_started = false;
    if (m_audible)
        m_stopTimer.start();
}

void TranscriptSpeechControl::startTick()
{
    m_startTimer.stop();
    // A stale timeout, a repeated call or a call after stop does nothing because of these checks.
    if (!m_active || m_started)
        return;
    m_started = true;
    m_audible = true;
    m_finishTimer.start(m_currentMs);
    Q_EMIT audioStart();
}

void TranscriptSpeechControl::finishTick()
{
    m_finishTimer.stop();
    if (!m_active || !m_started)
        return;
    m_active = false;
    m_started = false;
    m_audible = false;
    // The next text begins before audioStop is emitted, so a slot reacting to audioStop already
    // sees speakingStatus 1.
    if (!m_queue.isEmpty())
        begin(m_queue.takeFirst());
    Q_EMIT audioStop();
}

void TranscriptSpeechControl::stopTick()
{
    m_stopTimer.stop();
    // If a new text is active, its own end will be the audioStop, so the owed one is dropped.
    if (m_active || !m_audible)
        return;
    m_audible = false;
    Q_EMIT audioStop();
}

int TranscriptSpeechControl::speakingStatus() const
{
    return m_active || m_audible ? 1 : 0;
}

QString TranscriptSpeechControl::productName(int engine) const
{
    return engine == 1 ? QStringLiteral("Transcript") : QString();
}

QString TranscriptSpeechControl::modeName(int engine) const
{
    return engine == 1 ? QStringLiteral("Japanese (transcript)") : QString();
}

int TranscriptSpeechControl::language(int engine) const
{
    return engine == 1 ? 1041 : 0;
}
