#pragma once

#include <QString>
#include <functional>

#include "platform/MecabTagger.h"
#include "post/ImeReading.h"
#include "post/ShosaiYomi.h"
#include "post/SpeakTextBox.h"
#include "post/SpeechTextBoxVoice.h"
#include "post/widgets/QtTextClipboard.h"
#include "post/widgets/TextBoxFilter.h"

class Speech;

// Everything a dialog needs to make its text boxes speak, owned once by the program: the
// reading dictionaries, the speaking logic, the input-method reading and the event filter.
// A dialog calls filter().attach(box) from the box's focus-in and filter().detach() from its
// focus-out, and asks isComposing() before Escape closes it.
class TextBoxSpeech
{
public:
    // pausesAtBar: the selected engine pauses at "|" (ProTALKER).
    TextBoxSpeech(Speech &speech, const SettingsSource &settings, SpeakTextBox::WriteSetting writeSetting,
                  std::function<bool()> pausesAtBar);

    // At start-up: the dictionaries from where findFile (a file name to its path) finds them.
    void loadDictionaries(const std::function<QString(const QString &)> &findFile);

    TextBoxFilter &filter() { return m_filter; }
    bool isComposing() const { return m_speak.isComposing(); }
    const ShosaiYomi &yomi() const { return m_yomi; }

private:
    QString clauseReading(const QString &text);

    ShosaiYomi m_yomi;
    SpeechTextBoxVoice m_voice;
    QtTextClipboard m_clipboard;
    MecabTagger m_tagger; // opened at the first clause that needs a reading
    bool m_taggerTried = false;
    SpeakTextBox m_speak;
    ImeReading m_ime;
    TextBoxFilter m_filter;
};
