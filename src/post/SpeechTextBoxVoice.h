#pragma once

#include <functional>

#include "post/TextBoxPort.h"

class Speech;

// The text box's texts to the speech operations: the "|" pauses become spaces, or, for an engine
// that pauses at "|" (ProTALKER), the blanks become "|"; then spoken with their pitch tags.
class SpeechTextBoxVoice : public TextBoxVoice
{
public:
    SpeechTextBoxVoice(Speech &speech, std::function<bool()> pausesAtBar);

    static QString adapt(const QString &text, bool pausesAtBar);
    void speak(const QString &text) override;
    void stop() override;

private:
    Speech &m_speech;
    std::function<bool()> m_pausesAtBar;
};
