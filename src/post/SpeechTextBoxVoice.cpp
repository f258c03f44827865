/*
 * Adapts the text box's texts to the engine's pause convention and hands them to Speech as
 * pitch-tagged text. Whether the engine pauses at "|" is asked again on each speak call, so a
 * change to that answer applies to the next text.
 */
#include "post/SpeechTextBoxVoice.h"

#include "speech/Speech.h"

SpeechTextBoxVoice::SpeechTextBoxVoice(Speech &speech, std::function<bool()> pausesAtBar)
    : m_speech(speech)
    , m_pausesAtBar(std::move(pausesAtBar))
{
}

QString SpeechTextBoxVoice::adapt(const QString &text, bool pausesAtBar)
{
    if (!pausesAtBar) {
        QString out = text;
        out.replace(QLatin1Char('|'), QLatin1Char(' '));
        return out;
    }
    QString out;
    out.reserve(text.size());
    bool inBlank = false;
    for (const QChar c : text) {
        // A run of blanks becomes one "|": for "a \tb", the space adds "|", the tab is skipped and
        // the result is "a|b".
        const bool blank = c == u' ' || c == u'　' || c == u'\t';
        if (blank && !inBlank)
            out += QLatin1Char('|');
        else if (!blank)
            out += c;
        inBlank = blank;
    }
    return out;
}

void SpeechTextBoxVoice::speak(const QString &text)
{
    m_speech.speakText(adapt(text, m_pausesAtBar && m_pausesAtBar()), false, PartKind::PitchTagged);
}

void SpeechTextBoxVoice::stop()
{
    m_speech.stopSpeak();
}
