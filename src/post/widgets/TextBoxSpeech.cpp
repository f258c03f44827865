/*
 * Builds the text-box speaking chain in member order (voice, speaking logic, input-method reading,
 * event filter), loads its reading dictionaries and gives clause readings through a tagger.
 */
#include "post/widgets/TextBoxSpeech.h"

TextBoxSpeech::TextBoxSpeech(Speech &speech, const SettingsSource &settings, SpeakTextBox::WriteSetting writeSetting,
                             std::function<bool()> pausesAtBar)
    : m_voice(speech, std::move(pausesAtBar))
    , m_speak(m_yomi, settings, std::move(writeSetting), m_voice, m_clipboard)
    , m_ime(m_speak, m_yomi, settings, m_voice, [this](const QString &text) { return clauseReading(text); })
    , m_filter(m_speak, &m_ime)
{
}

void TextBoxSpeech::loadDictionaries(const std::function<QString(const QString &)> &findFile)
{
    m_yomi.load(findFile(QStringLiteral("kigou95_b.txt")), findFile(QStringLiteral("kigou95_a.txt")),
                findFile(QStringLiteral("tankan95.txt")));
}

QString TextBoxSpeech::clauseReading(const QString &text)
{
    // The tagger is opened only on the first call; a failed open is not tried again.
    if (!m_taggerTried) {
        m_taggerTried = true;
        m_tagger.open();
    }
    return ImeReading::mecabReading(m_tagger, text);
}
