#include "speech/Speech.h"

#include <climits>
#include <cmath>

#include "platform/SpeechControl.h"
#include "speech/ReadConv.h"

namespace
{

const QString kPitchMarker = QStringLiteral("&&pitch;");
constexpr int kDefaultPitchLevel = 5;

// Full-width forms of U+FF61..U+FF9F (half-width punctuation, katakana, sound marks).
constexpr char16_t kHalfKanaToFull[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, // ｡｢｣､･
    0x30F2, // ｦ
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, // ｧｨｩｪｫｬｭｮｯ
    0x30FC, // ｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, // ｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, // ｶｷｸｹｺ
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, // ｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, // ﾀﾁﾂﾃﾄ
    0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, // ﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, // ﾊﾋﾌﾍﾎ
    0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, // ﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8, // ﾔﾕﾖ
    0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, // ﾗﾘﾙﾚﾛ
    0x30EF, 0x30F3, // ﾜﾝ
    0x309B, 0x309C, // ﾞﾟ
};

constexpr char16_t kHalfFirst = 0xFF61;
constexpr char16_t kHalfLast = 0xFF9F;
constexpr char16_t kVoicedMark = 0xFF9E;
constexpr char16_t kSemiVoicedMark = 0xFF9F;

bool isHalfKana(char16_t c)
{
    return c >= kHalfFirst && c <= kHalfLast;
}

// The one full-width character for a kana and its sound mark, or 0 when none exists
// in the system code page (then kana and mark are widened separately).
char16_t combineMark(char16_t fullKana, char16_t mark)
{
    const bool ka2to = fullKana >= 0x30AB && fullKana <= 0x30C8; // カ..ト: voiced form follows
    const bool ha = fullKana >= 0x30CF && fullKana <= 0x30DB && (fullKana - 0x30CF) % 3 == 0;
    if (mark == kVoicedMark) {
        if (fullKana == 0x30A6) // ウ → ヴ
            return 0x30F4;
        if (fullKana == 0x30C3) // ッ has no voiced form
            return 0;
        if (ka2to) {
            // カ..ト alternate base/voiced, except ツ (0x30C4) after ッ (0x30C3)
            const int offset = fullKana < 0x30C3 ? fullKana - 0x30AB : fullKana - 0x30AB - 1;
            return offset % 2 == 0 ? char16_t(fullKana + 1) : char16_t(0);
        }
        if (ha)
            return char16_t(fullKana + 1);
        return 0;
    }
    if (mark == kSemiVoicedMark && ha)
        return char16_t(fullKana + 2);
    return 0;
}

// Widens the half-width kana range starting at text[i]; returns the characters consumed.
int widenKana(const QString &text, qsizetype i, QString &out)
{
    const char16_t full = kHalfKanaToFull[text[i].unicode() - kHalfFirst];
    const char16_t c = text[i].unicode();
    if (c != kVoicedMark && c != kSemiVoicedMark && i + 1 < text.size()) {
        const char16_t next = text[i + 1].unicode();
        if (next == kVoicedMark || next == kSemiVoicedMark) {
            const char16_t combined = combineMark(full, next);
            if (combined) {
                out.append(QChar(combined));
            } else {
                out.append(QChar(full));
                out.append(QChar(kHalfKanaToFull[next - kHalfFirst]));
            }
            return 2;
        }
    }
    out.append(QChar(full));
    return 1;
}

} // namespace

Speech::Speech(SpeechControl &control, std::function<int()> pitchLevel, ReadConv &readconv, QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_pitchLevel(std::move(pitchLevel))
    , m_readconv(readconv)
{
    connect(&m_control, &SpeechControl::audioStart, this, &Speech::OnAudioStart);
    connect(&m_control, &SpeechControl::audioStop, this, &Speech::OnAudioStop);
}

void Speech::SpeakText(const QString &text, bool force, int line_type)
{
    if (!force && m_background)
        return;
    if (text.isEmpty())
        return;
    if (m_block_speak)
        return;

    m_pitch_active = false; // an unfinished pitch-tagged text is abandoned
    m_control.stop();

    if (line_type == 3) {
        const int handedBefore = m_handOvers;
        if (force)
            m_block_speak = true;
        SpeakPitchTagged(text);
        // Nothing reached the engine, so no audio stop will ever clear the block.
        if (m_handOvers == handedBefore)
            m_block_speak = false;
        return;
    }

    int variant = 1; // quotations: lower
    if (line_type == 0)
        variant = 0;
    else if (line_type == 1 || line_type == 2)
        variant = 2; // links and mail addresses: higher
    int level = storedPitchLevel();
    SetPitchLevel(level, variant);

    const QString spoken = ToWideKana(m_readconv.Convert(text));
    if (spoken.isEmpty())
        return;
    if (force)
        m_block_speak = true;
    handOver(spoken);
}

void Speech::StopSpeak()
{
    if (!m_SpeechDone)
        m_control.stop();
}

void Speech::SpeakPitchTagged(const QString &text)
{
    const QStringList parts = text.split(kPitchMarker);
    const int n = int(parts.size()) - 1;
    if (n >= 1) {
        m_pitch_count = n;
        m_pitch_parts.clear();
        m_pitch_parts.append(QString()); // index 0 unused
        for (int i = 1; i <= n; ++i)
            m_pitch_parts.append(parts[n - i + 1]);
        m_pitch_active = true;
        SpeakNextPitchPart();
        return;
    }

    m_control.stop();
    int level = storedPitchLevel();
    SetPitchLevel(level, 0);
    m_pitch_active = false;
    const QString spoken = ToFullWidth(text);
    if (!spoken.isEmpty())
        handOver(spoken);
}

void Speech::SpeakNextPitchPart()
{
    // A part with nothing to say is skipped: the engine would report no audio stop
    // for it and the rest of the text would never be spoken.
    while (m_pitch_active && m_pitch_count > 0) {
        --m_pitch_count;
        m_control.stop();
        const QString part = m_pitch_parts.value(m_pitch_count + 1);

        int variant = 0;
        QString rest = part;
        // The producers always put a digit first; without one the whole part is spoken normally.
        if (!part.isEmpty() && part[0] >= u'0' && part[0] <= u'9') {
            variant = part[0].unicode() - u'0';
            rest = part.mid(1);
        }
        int level = storedPitchLevel();
        SetPitchLevel(level, variant);

        const QString spoken = ToFullWidth(rest);
        if (!spoken.isEmpty()) {
            handOver(spoken);
            return;
        }
    }
}

void Speech::SetVolumeLevel(int level)
{
    m_control.setVolume2(MapLevel(m_control.minVolume2(), m_control.maxVolume2(), level));
    m_control.setVolume1(MapLevel(m_control.minVolume1(), m_control.maxVolume1(), level));
}

void Speech::SetSpeedLevel(int level)
{
    m_control.setSpeed(MapLevel(m_control.minSpeed(), m_control.maxSpeed(), level));
}

void Speech::SetPitchLevel(int &level, int variant)
{
    if (variant == 1) {
        level -= 4;
        if (level < 1)
            level = 1;
    } else if (variant == 2) {
        level += 2;
        if (level > 10)
            level = 10;
    }
    m_control.setPitch(MapLevel(m_control.minPitch(), m_control.maxPitch(), level));
}

QString Speech::ToWideKana(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        // Only ｦ..ﾝ and the sound marks; ｡｢｣､･ stay half-width.
        if (c >= 0xFF66 && c <= kHalfLast) {
            i += widenKana(text, i, out);
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out;
}

QString Speech::ToFullWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c == 0x20) {
            out.append(QChar(0x3000));
        } else if (c >= 0x21 && c <= 0x7E) {
            out.append(QChar(char16_t(c + 0xFEE0)));
        } else if (isHalfKana(c)) {
            i += widenKana(text, i, out);
            continue;
        } else {
            out.append(text[i]);
        }
        ++i;
    }
    return out;
}

int Speech::MapLevel(int min, int max, int level)
{
    const long long product = (static_cast<long long>(max) - min) * level;
    const double value = static_cast<double>(product) / 10.0 + min;
    // Round to nearest, halves to the even neighbour, whatever the rounding mode.
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    if (rounded > INT_MAX)
        return INT_MAX;
    if (rounded < INT_MIN)
        return INT_MIN;
    return static_cast<int>(rounded);
}

void Speech::OnAudioStart()
{
    m_SpeechDone = false;
    if (onAudioStarted)
        onAudioStarted();
}

void Speech::OnAudioStop()
{
    m_SpeechDone = true;
    if (onAudioStopped)
        onAudioStopped();
    m_block_speak = false;
    SpeakNextPitchPart();
}

int Speech::storedPitchLevel() const
{
    return m_pitchLevel ? m_pitchLevel() : kDefaultPitchLevel;
}

void Speech::handOver(const QString &text)
{
    ++m_handOvers;
    m_control.speak(text);
}
