/*
 * Speaks texts through SpeechControl, with the pitch chosen from the part kind. speakText stops
 * the engine, sets the pitch, converts the text and hands it over. A pitch-tagged text is split
 * into parts kept in m_pitch_parts and spoken one at a time: each audio stop runs onAudioStop,
 * which clears m_block_speak and calls speakNextPitchPart. A forced text sets m_block_speak, so
 * texts that come before its audio stops are dropped. Every text reaches the engine through
 * handOver, which counts it and applies the optional kana reading.
 */
#include "speech/Speech.h"

#include <climits>
#include <cmath>

#include "base/TextCompare.h"
#include "platform/SpeechControl.h"
#include "speech/KanaReading.h"
#include "speech/ReadConv.h"

namespace
{

const QString kPitchMarker = QStringLiteral("&&pitch;");
// Used when no stored-level callback was given.
constexpr int kDefaultPitchLevel = 5;

} // namespace

Speech::Speech(SpeechControl &control, std::function<int()> pitchLevel, ReadConv &readconv,
               KanaReading *kanaReading, QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_pitchLevel(std::move(pitchLevel))
    , m_readconv(readconv)
    , m_kanaReading(kanaReading)
{
    connect(&m_control, &SpeechControl::audioStart, this, &Speech::onAudioStart);
    connect(&m_control, &SpeechControl::audioStop, this, &Speech::onAudioStop);
}

void Speech::speakText(const QString &text, bool force, PartKind kind)
{
    // Background speech goes through only when forced. Empty texts, and texts while a forced one
    // is speaking, are dropped before anything is stopped.
    if (!force && m_background)
        return;
    if (text.isEmpty())
        return;
    if (m_block_speak)
        return;

    m_pitch_active = false; // an unfinished pitch-tagged text is abandoned
    // Cuts off any current speech so that two texts never overlap.
    m_control.stop();

    if (kind == PartKind::PitchTagged) {
        const int handedBefore = m_handOvers;
        if (force)
            m_block_speak = true;
        speakPitchTagged(text);
        // Nothing reached the engine, so no audio stop will ever clear the block.
        if (m_handOvers == handedBefore)
            m_block_speak = false;
        return;
    }

    // Quotation kinds of every level fall here. With a stored level of 5, a quotation is spoken at
    // 1 (5 - 4), a link at 7 and a plain text at 5.
    int variant = 1; // quotations: lower
    if (kind == PartKind::Plain)
        variant = 0;
    else if (isLinkPart(kind))
        variant = 2; // links and mail addresses: higher
    int level = storedPitchLevel();
    setPitchLevel(level, variant);

    // If the conversion leaves nothing to say, the engine stays stopped and no block is set,
    // because no audio stop would come to clear it.
    const QString spoken = toWideKana(m_readconv.convert(text));
    if (spoken.isEmpty())
        return;
    if (force)
        m_block_speak = true;
    handOver(spoken);
}

void Speech::stopSpeak()
{
    // Stops only while audio is playing, that is, between an audio start and its stop.
    if (!m_SpeechDone)
        m_control.stop();
}

void Speech::speakPitchTagged(const QString &text)
{
    // Example: "a&&pitch;1b&&pitch;2c" gives ["a", "1b", "2c"] and n = 2, stored as ["", "2c",
    // "1b"]. The pieces after the markers are spoken in order: "1b" first, then "2c".
    const QStringList parts = text.split(kPitchMarker);
    const int n = int(parts.size()) - 1;
    if (n >= 1) {
        m_pitch_count = n;
        m_pitch_parts.clear();
        m_pitch_parts.append(QString()); // index 0 unused
        for (int i = 1; i <= n; ++i)
            m_pitch_parts.append(parts[n - i + 1]);
        m_pitch_active = true;
        speakNextPitchPart();
        return;
    }

    // Without a marker, the whole text is spoken at the plain pitch.
    m_control.stop();
    int level = storedPitchLevel();
    setPitchLevel(level, 0);
    m_pitch_active = false;
    const QString spoken = toFullWidth(text);
    if (!spoken.isEmpty())
        handOver(spoken);
}

void Speech::speakNextPitchPart()
{
    // A part with nothing to say is skipped: the engine would report no audio stop
    // for it and the rest of the text would never be spoken.
    while (m_pitch_active && m_pitch_count > 0) {
        --m_pitch_count;
        m_control.stop();
        // Counting down from n reads index n first, which holds the first piece. The reversed
        // store therefore gives the pieces in text order.
        const QString part = m_pitch_parts.value(m_pitch_count + 1);

        int variant = 0;
        QString rest = part;
        // The producers always put a digit first; without one the whole part is spoken normally.
        if (!part.isEmpty() && part[0] >= u'0' && part[0] <= u'9') {
            // setPitchLevel changes the level only for digits 1 and 2; any other digit keeps the
            // stored level.
            variant = part[0].unicode() - u'0';
            rest = part.mid(1);
        }
        int level = storedPitchLevel();
        setPitchLevel(level, variant);

        const QString spoken = toFullWidth(rest);
        if (!spoken.isEmpty()) {
            handOver(spoken);
            return;
        }
    }
}

void Speech::setVolumeLevel(int level)
{
    // Both volume controls get the same level, each mapped into its own range.
    m_control.setVolume2(mapLevel(m_control.minVolume2(), m_control.maxVolume2(), level));
    m_control.setVolume1(mapLevel(m_control.minVolume1(), m_control.maxVolume1(), level));
}

void Speech::setSpeedLevel(int level)
{
    m_control.setSpeed(mapLevel(m_control.minSpeed(), m_control.maxSpeed(), level));
}

void Speech::setPitchLevel(int &level, int variant)
{
    // Example: level 5 with variant 1 gives 1 (5 - 4); level 3 gives -1, which is clamped to 1.
    // Level 9 with variant 2 gives 11, which is clamped to 10.
    if (variant == 1) {
        level -= 4;
        if (level < 1)
            level = 1;
    } else if (variant == 2) {
        level += 2;
        if (level > 10)
            level = 10;
    }
    m_control.setPitch(mapLevel(m_control.minPitch(), m_control.maxPitch(), level));
}

void Speech::tryPitchLevel(int level)
{
    // Stored so that storedPitchLevel returns it until endPitchTrial sets it back to 0. A tried
    // level of 0 or less therefore acts as no trial.
    m_triedPitch = level;
    setPitchLevel(level, 0);
}

void Speech::endPitchTrial()
{
    m_triedPitch = 0;
}

QString Speech::toWideKana(const QString &text)
{
    // Only ｦ..ﾝ and the sound marks; ｡｢｣､･ stay half-width.
    return TextCompare::halfKanaToWide(text);
}

QString Speech::toFullWidth(const QString &text)
{
    // Kana and ASCII never combine with each other, so the two widenings can follow each other.
    QString out = TextCompare::halfKanaToWide(text, true);
    // Space becomes the ideographic space U+3000. Other ASCII moves by 0xFEE0, so 'A' (0x41)
    // becomes 'Ａ' (0xFF21).
    for (QChar &c : out) {
        if (c.unicode() == 0x20)
            c = QChar(0x3000);
        else if (c.unicode() >= 0x21 && c.unicode() <= 0x7E)
            c = QChar(char16_t(c.unicode() + 0xFEE0));
    }
    return out;
}

int Speech::mapLevel(int min, int max, int level)
{
    // Computed in long long so that (max - min) * level cannot overflow int.
    const long long product = (static_cast<long long>(max) - min) * level;
    const double value = static_cast<double>(product) / 10.0 + min;
    // Round to nearest, halves to the even neighbour, whatever the rounding mode.
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    // Example: min 0, max 9, level 5 gives 4.5, which stays at 4 because 4 is even. Min 0, max 5,
    // level 7 gives 3.5, which rises to 4 because 3 is odd.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    if (rounded > INT_MAX)
        return INT_MAX;
    if (rounded < INT_MIN)
        return INT_MIN;
    return static_cast<int>(rounded);
}

void Speech::onAudioStart()
{
    m_SpeechDone = false;
    if (onAudioStarted)
        onAudioStarted();
}

void Speech::onAudioStop()
{
    m_SpeechDone = true;
    if (onAudioStopped)
        onAudioStopped();
    // The block is lifted only after the hook has run. The next pitch part, if any, is then handed
    // over without setting a new block.
    m_block_speak = false;
    speakNextPitchPart();
}

int Speech::storedPitchLevel() const
{
    // A pitch trial overrides the stored level.
    if (m_triedPitch > 0)
        return m_triedPitch;
    return m_pitchLevel ? m_pitchLevel() : kDefaultPitchLevel;
}

void Speech::handOver(const QString &text)
{
    // Counted before speaking, so that speakText can tell whether a pitch-tagged text reached the
    // engine.
    ++m_handOvers;
    m_control.speak(m_kanaReading ? m_kanaReading->forEngine(text, m_control.readsKanji()) : text);
}
