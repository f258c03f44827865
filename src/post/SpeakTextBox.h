#pragma once

#include <QString>
#include <Qt>
#include <functional>

#include "base/Setting.h"

class SettingsSource;
class ShosaiYomi;
class TextBoxPort;
class TextBoxVoice;
class TextClipboard;

// One key as the text box gets it: Qt key, modifiers and the text it types.
struct TextBoxKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The input method's state as the text box follows it; shared with the composition reading.
struct ImeFlags {
    bool open = false;          // the box's input method is on
    bool composing = false;     // a composition is in progress
    bool converting = false;    // a conversion has been made and not committed
    bool justCommitted = false; // a result was committed and no key has gone down since
};

// The speaking text box: says what each key does in the attached box (typed and deleted
// characters, the character or line the caret lands on, edges, clipboard sizes, reading
// commands and mode switches). It only reads the box, so the box edits as it would without it.
class SpeakTextBox
{
public:
    using WriteSetting = std::function<void(Setting, const QString &)>;

    SpeakTextBox(const ShosaiYomi &yomi, const SettingsSource &settings, WriteSetting writeSetting,
                 TextBoxVoice &voice, TextClipboard &clipboard);

    // imeOpen: whether the box's input method is on now.
    void attach(TextBoxPort &box, bool imeOpen);
    void detach();
    TextBoxPort *box() const { return m_box; }
    bool isComposing() const { return m_ime.composing; }
    ImeFlags &ime() { return m_ime; }

    // A key going down, before the box acts on it (key down and the character it types).
    void keyDown(const TextBoxKey &key);
    // A key coming up, after the box acted on it.
    void keyUp(const TextBoxKey &key);

    // The line that holds pos: mode 0 all of it, 1 from its start to pos (the character at pos
    // included), 2 from the character after pos to its end.
    QString getLine(qsizetype pos, int mode) const;

private:
    bool on(Setting s) const;
    bool coop() const { return on(Setting::ScreenReaderUse); }
    QString charReading(QStringView c) const;
    QString deletedReading(QStringView c, const QString &prefix, bool repeat) const;
    QString smooth(QStringView t) const;
    QString keyDownText(const TextBoxKey &key, bool ctrl, bool alt);
    QString typedText(const TextBoxKey &key);
    QString digitCommand(int digit, qsizetype pos) const;
    QString modeSwitch(int digit);
    QString keyUpText(const TextBoxKey &key, bool ctrl, bool shift);
    QString caretLineText(const TextBoxKey &key) const;
    void say(const QString &text);
    // The code point at pos of the text (both halves of a surrogate pair).
    QString charAt(qsizetype pos) const;

    const ShosaiYomi &m_yomi;
    const SettingsSource &m_settings;
    WriteSetting m_writeSetting;
    TextBoxVoice &m_voice;
    TextClipboard &m_clipboard;

    TextBoxPort *m_box = nullptr;
    qsizetype m_refPos = 0;
    qsizetype m_prevPos = -1;
    bool m_firstUpDone = false;
    qsizetype m_sizeBeforePaste = 0;
    bool m_backRepeat = false;
    bool m_delRepeat = false;
    ImeFlags m_ime;
};
