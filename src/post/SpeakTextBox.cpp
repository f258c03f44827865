/*
 * Speaks what a key did in a text box, read through a TextBoxPort. keyDown covers edits, Home and
 * End, Ctrl commands and the typed character; keyUp covers caret moves, selection, copy, cut,
 * paste and the IME's space. Readings come from ShosaiYomi under switches from SettingsSource,
 * which Ctrl+Alt+digit flips through m_writeSetting. attach must come first and both handlers do
 * nothing when detached; repeat flags, IME state, m_refPos and m_prevPos carry between calls.
 */
#include "post/SpeakTextBox.h"

#include "base/SettingsSource.h"
#include "post/ShosaiYomi.h"
#include "post/TextBoxPort.h"
#include "post/TextBoxText.h"

namespace
{

// The digit of a reading command or mode switch: main keyboard and keypad alike, P as 7; -1 else.
int commandDigit(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (key == Qt::Key_P)
        return 7;
    return -1;
}

} // namespace

SpeakTextBox::SpeakTextBox(const ShosaiYomi &yomi, const SettingsSource &settings, WriteSetting writeSetting,
                           TextBoxVoice &voice, TextClipboard &clipboard)
    : m_yomi(yomi)
    , m_settings(settings)
    , m_writeSetting(std::move(writeSetting))
    , m_voice(voice)
    , m_clipboard(clipboard)
{
}

void SpeakTextBox::attach(TextBoxPort &box, bool imeOpen)
{
    // With m_firstUpDone false the first key-up does not copy a stale m_refPos into m_prevPos.
    m_box = &box;
    m_firstUpDone = false;
    m_prevPos = -1;
    m_backRepeat = false;
    m_delRepeat = false;
    m_ime.open = imeOpen;
    m_ime.composing = false;
    m_ime.converting = false;
}

void SpeakTextBox::detach()
{
    m_box = nullptr;
}

bool SpeakTextBox::on(Setting s) const
{
    // Any value other than exactly "1", an empty one included, counts as off.
    return m_settings.value(s) == QLatin1String("1");
}

QString SpeakTextBox::charReading(QStringView c) const
{
    // Detailed reading is off only for a MoveDetail of exactly "0", which becomes shosaiYomi's
    // normal flag.
    return m_yomi.shosaiYomi(c, on(Setting::MovePhonetic), m_settings.value(Setting::MoveDetail) == QLatin1String("0"),
                             on(Setting::MoveKind));
}

QString SpeakTextBox::deletedReading(QStringView c, const QString &prefix, bool repeat) const
{
    // Always in normal mode; the prefix goes only on the first of a run, e.g. the first Delete
    // reads "サクジョ|" and the character, held repeats the character alone.
    const QString t = m_yomi.shosaiYomi(c, on(Setting::MovePhonetic), true, on(Setting::MoveKind));
    return repeat ? t : TextBoxText::withPrefix(t, prefix);
}

QString SpeakTextBox::smooth(QStringView t) const
{
    return m_yomi.namerakaYomi(t, m_settings.value(Setting::PunctuationReading),
                               m_settings.value(Setting::BracketReading), m_settings.value(Setting::SymbolReading));
}

QString SpeakTextBox::charAt(qsizetype pos) const
{
    if (pos < 0)
        return {};
    // Two units are taken so a surrogate pair at pos is read whole; a lone unit otherwise.
    const QString two = m_box->mid(pos, 2);
    if (two.size() == 2 && two[0].isHighSurrogate() && two[1].isLowSurrogate())
        return two;
    return two.left(1);
}

QString SpeakTextBox::getLine(qsizetype pos, int mode) const
{
    const qsizetype start = m_box->lineStart(pos);
    const qsizetype end = m_box->lineEnd(pos);
    // On a line "abcd" at 0 with pos 1, modes 0, 1 and 2 give "abcd", "ab" and "cd".
    switch (mode) {
    case 1: return m_box->mid(start, std::min(pos + 1, end) - start);
    case 2: return pos + 1 < end ? m_box->mid(pos + 1, end - pos - 1) : QString();
    default: return m_box->mid(start, end - start);
    }
}

void SpeakTextBox::say(const QString &text)
{
    if (!text.isEmpty())
        m_voice.speak(text);
}

void SpeakTextBox::keyDown(const TextBoxKey &key)
{
    if (!m_box)
        return;
    const bool ctrl = key.modifiers & Qt::ControlModifier;
    const bool alt = key.modifiers & Qt::AltModifier;
    // A key going down ends any composition and the just-committed mark; while converting only the
    // typed character is considered and the repeat flags stay.
    m_ime.justCommitted = false;
    m_ime.composing = false;
    if (!m_ime.converting) {
        say(keyDownText(key, ctrl, alt));
        // Any other key ends a Backspace or Delete run, so the next one reads its prefix again.
        if (key.key != Qt::Key_Backspace)
            m_backRepeat = false;
        if (key.key != Qt::Key_Delete)
            m_delRepeat = false;
    }
    say(typedText(key));
}

QString SpeakTextBox::keyDownText(const TextBoxKey &key, bool ctrl, bool alt)
{
    TextBoxPort &box = *m_box;
    const qsizetype length = box.length();
    // pos is the caret without a selection, else the last selected character: selStart 3 with
    // length 2 gives 4.
    const qsizetype pos = box.selLength() == 0 ? box.selStart() : box.selStart() + box.selLength() - 1;
    const bool coop = this->coop();
    const bool locked = box.isLocked();
    switch (key.key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Multi-line boxes read Up and Down at key-up; a single-line box reads its whole text, or
        // an edge word when that is empty.
        if (box.isMultiLine())
            return {};
        if (coop) {
            m_voice.stop();
            return {};
        }
        if (const QString t = smooth(box.text()); !t.isEmpty())
            return t;
        return key.key == Qt::Key_Up ? QStringLiteral("ヒダリハシ") : QStringLiteral("ミギハシ");
    case Qt::Key_Delete: {
        if (coop)
            return {};
        if (length == 0)
            return QStringLiteral("テキストはカラです");
        const QString t = deletedReading(charAt(pos), QStringLiteral("サクジョ|"), m_delRepeat);
        m_delRepeat = true;
        return t;
    }
    case Qt::Key_Backspace: {
        if (coop)
            return {};
        if (length == 0)
            return QStringLiteral("テキストはカラです");
        const qsizetype start = box.selStart();
        if (start <= 0)
            return {};
        // A low surrogate preceded by a high one is taken as the whole pair, e.g. units 0 and 1
        // for a caret at 2.
        QString before = box.mid(start - 1, 1);
        if (start >= 2 && before[0].isLowSurrogate() && box.mid(start - 2, 1)[0].isHighSurrogate())
            before = box.mid(start - 2, 2);
        QString t = deletedReading(before, QStringLiteral("バック|"), m_backRepeat);
        m_backRepeat = true;
        // Edge words for where the caret lands: from 1 it reaches the start, and after a line
        // break it reaches the line's start.
        if (start == 1)
            t += box.isMultiLine() ? QStringLiteral("|ブントー") : QStringLiteral("|ヒダリハシ");
        else if (box.mid(start - 2, 1) == QLatin1String("\n"))
            t += QStringLiteral("|ヒダリハシ");
        return t;
    }
    case Qt::Key_Home:
        return coop ? QString() : ctrl ? QStringLiteral("ブントー") : QStringLiteral("ヒダリハシ");
    case Qt::Key_End:
        return coop ? QString() : ctrl ? QStringLiteral("ブンマツ") : QStringLiteral("ミギハシ");
    default:
        break;
    }
    if (!ctrl)
        return {};
    switch (key.key) {
    case Qt::Key_A:
        box.setSelection(0, length);
        return coop ? QString() : QStringLiteral("全て選択");
    case Qt::Key_X:
        if (coop || locked)
            return {};
        {
            const QString selected = box.mid(box.selStart(), box.selLength());
            return QString::number(TextBoxText::byteLength(selected)) + QStringLiteral("バイト切り取り ") + selected;
        }
    case Qt::Key_V:
        if (!coop && !locked)
            m_sizeBeforePaste = TextBoxText::byteLength(box.text());
        return {};
    case Qt::Key_Z:
        return coop || locked ? QString() : QStringLiteral("元に戻す");
    default:
        break;
    }
    // Only Ctrl with a digit or P is left: Alt makes it a mode switch, e.g. Ctrl+Alt+1 flips
    // MovePhonetic, otherwise a reading command.
    const int digit = commandDigit(key.key);
    if (digit < 0)
        return {};
    if (alt)
        return coop ? QString() : modeSwitch(digit);
    return digitCommand(digit, pos);
}

QString SpeakTextBox::typedText(const TextBoxKey &key)
{
    // Ctrl and Alt combinations type nothing (a control character at most).
    if (key.text.isEmpty() || (key.modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return {};
    const char32_t c = key.text.toUcs4().value(0);
    // With the IME open only Enter is read; a just-committed key or a locked box says nothing.
    if ((c != U'\r' && m_ime.open) || m_ime.justCommitted || m_box->isLocked())
        return {};
    if (coop()) {
        m_voice.stop();
        return {};
    }
    return m_yomi.asciiYomi(c, false, true);
}

QString SpeakTextBox::digitCommand(int digit, qsizetype pos) const
{
    TextBoxPort &box = *m_box;
    const qsizetype length = box.length();
    // Digit 1 reads all text, 2 what is before pos, 3 from pos on, and 4 to 6 a part of pos's line
    // by getLine mode digit - 4.
    switch (digit) {
    case 1:
        return smooth(box.text());
    case 2:
        return pos > 0 ? smooth(box.mid(0, pos)) : QString();
    case 3:
        return pos < length ? smooth(box.mid(pos, length - pos)) : QString();
    case 4:
    case 5:
    case 6:
        return length > 0 ? smooth(getLine(pos, digit - 4)) : QString();
    case 7: {
        // Uses the caret at the selection's end, not pos; the column is the byte length before it
        // plus one, so a caret at its line's start is byte 1.
        const qsizetype caret = box.selStart() + box.selLength();
        const qsizetype start = box.lineStart(caret);
        const qsizetype column = TextBoxText::byteLength(box.mid(start, caret - start)) + 1;
        return QString::number(box.currentRow()) + QStringLiteral("行目、") + QString::number(column)
            + QStringLiteral("バイト目");
    }
    case 8: {
        if (length == 0)
            return {};
        const QString line = getLine(pos, 0);
        return QStringLiteral("カレットギョーは") + QString::number(line.toUcs4().size()) + QStringLiteral("モジ、")
            + QString::number(TextBoxText::byteLength(line)) + QStringLiteral("バイト");
    }
    case 9: {
        if (length == 0)
            return {};
        int number = 0;
        qsizetype bytes = 0;
        TextBoxText::longestLine(box.text(), &number, &bytes);
        return QStringLiteral("最も長いギョーは") + QString::number(number) + QStringLiteral("ギョーメ、")
            + QString::number(bytes) + QStringLiteral("バイト");
    }
    default:
        if (length == 0)
            return {};
        return QStringLiteral("全") + QString::number(box.lineCount()) + QStringLiteral("行、")
            + QString::number(TextBoxText::byteLength(box.text())) + QStringLiteral("バイト");
    }
}

QString SpeakTextBox::modeSwitch(int digit)
{
    // Writes the opposite of the current state and returns the text for the new one; an unset
    // value counts as off, so the first toggle writes "1".
    const auto toggle = [this](Setting s, const char16_t *onText, const char16_t *offText) {
        const bool wasOn = on(s);
        m_writeSetting(s, wasOn ? QStringLiteral("0") : QStringLiteral("1"));
        return QString::fromUtf16(wasOn ? offText : onText);
    };
    switch (digit) {
    case 1: return toggle(Setting::MovePhonetic, u"イチモジイドーフォネティックオン", u"イチモジイドーフォネティックオフ");
    case 2: return toggle(Setting::MoveKind, u"イチモジイドーオンテイヨミ", u"イチモジイドーモジシュベツヨミ");
    case 3: return toggle(Setting::MoveDetail, u"イチモジイドーショーサイヨミオン", u"イチモジイドーショーサイヨミオフ");
    case 4: return toggle(Setting::ImePhonetic, u"IMEフォネティックオン", u"IMEフォネティックオフ");
    case 5: return toggle(Setting::ImeKind, u"IMEオンテイヨミ", u"IMEモジシュベツヨミ");
    case 7: return toggle(Setting::PunctuationReading, u"クテンヨミオン", u"クテンヨミオフ");
    case 8: return toggle(Setting::BracketReading, u"カッコヨミオン", u"カッコヨミオフ");
    case 9: return toggle(Setting::SymbolReading, u"キゴーヨミオン", u"キゴーヨミオフ");
    case 6: {
        static const char16_t *const names[4] = {
            u"IME読み上げ範囲は注目文節のみ読み上げる", u"IME読み上げ範囲は変換時のみ全て読み上げる",
            u"IME読み上げ範囲は初回変換時のみ全て読み上げる", u"IME読み上げ範囲は常に全て読み上げる"};
        const QString value = m_settings.value(Setting::ImeRange);
        bool ok = false;
        const int range = value.toInt(&ok);
        // Only "0" to "3" are taken; anything else, "03" included, leaves the setting alone and
        // says nothing.
        if (!ok || range < 0 || range > 3 || value.size() != 1)
            return {};
        const int next = (range + 1) % 4;
        m_writeSetting(Setting::ImeRange, QString::number(next));
        return QString::fromUtf16(names[next]);
    }
    default:
        return {};
    }
}

void SpeakTextBox::keyUp(const TextBoxKey &key)
{
    if (!m_box)
        return;
    const bool ctrl = key.modifiers & Qt::ControlModifier;
    const bool shift = key.modifiers & Qt::ShiftModifier;
    if (!m_ime.converting && !m_ime.composing)
        say(keyUpText(key, ctrl, shift));
    // A space released with the IME open reads a half-width space under Shift and a full-width one
    // otherwise.
    if (key.key == Qt::Key_Space && m_ime.open && !m_ime.converting) {
        if (coop())
            m_voice.stop();
        // A space still marked committed at its release never went down here: the input method
        // took the key and committed the space itself, which was read then.
        else if (!m_ime.justCommitted)
            say(m_yomi.shosaiYomi(shift ? u" " : u"　", on(Setting::ImePhonetic), true, on(Setting::ImeKind)));
    }
    // The first key-up after attach only arms the tracking; after that m_prevPos takes this
    // key-up's position for caretLineText to compare next time.
    if (!m_firstUpDone)
        m_firstUpDone = true;
    else
        m_prevPos = m_refPos;
}

QString SpeakTextBox::keyUpText(const TextBoxKey &key, bool ctrl, bool shift)
{
    TextBoxPort &box = *m_box;
    const bool coop = this->coop();
    const qsizetype start = box.selStart();
    const qsizetype selLength = box.selLength();
    // Left and Up use the selection's start, other keys its last character: selStart 5, length 3
    // gives 5 for Left and 7 for Right.
    m_refPos = selLength == 0 || key.key == Qt::Key_Left || key.key == Qt::Key_Up ? start : start + selLength - 1;
    switch (key.key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (coop) {
            m_voice.stop();
            return {};
        }
        QString t = charReading(charAt(m_refPos));
        // Edge words: moving left to 0 reaches the start, to just after a line break the line's
        // start; moving right to the end reaches the end.
        if (key.key == Qt::Key_Left) {
            if (start == 0)
                t += box.isMultiLine() ? QStringLiteral("|ブントー") : QStringLiteral("|ヒダリハシ");
            else if (box.mid(start - 1, 1) == QLatin1String("\n"))
                t += QStringLiteral("|ヒダリハシ");
        } else if (start == box.length()) {
            t += box.isMultiLine() ? QStringLiteral("|ブンマツ") : QStringLiteral("|ミギハシ");
        }
        return t;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!box.isMultiLine())
            return {};
        if (coop) {
            m_voice.stop();
            return {};
        }
        return caretLineText(key);
    case Qt::Key_Shift:
        return !coop && selLength > 0 ? box.mid(start, selLength) : QString();
    default:
        break;
    }
    if (!ctrl)
        return {};
    QString t;
    switch (key.key) {
    case Qt::Key_C: {
        const QString selected = box.mid(start, selLength);
        // Shift+Ctrl+C puts the quoted selection, made with the line holding its start, on the
        // clipboard here; either way the selection then collapses to its end.
        if (shift) {
            const QString quoted = TextBoxText::makeQuoteText(selected, getLine(start, 0));
            m_clipboard.setText(quoted);
            if (!coop)
                t = QString::number(TextBoxText::byteLength(quoted)) + QStringLiteral("バイト引用記号付きコピー ");
        } else if (!coop) {
            t = QString::number(TextBoxText::byteLength(selected)) + QStringLiteral("バイトコピー ") + selected;
        }
        box.setSelection(start + selLength, 0);
        return t;
    }
    case Qt::Key_X:
        box.setSelection(start + selLength, 0);
        return {};
    case Qt::Key_V:
        if (coop || box.isLocked())
            return {};
        // No 64 KB limit here: the pasted text's own size is said.
        t = m_clipboard.text();
        return QString::number(TextBoxText::byteLength(t)) + QStringLiteral("バイト貼り付け ") + t;
    default:
        return {};
    }
}

QString SpeakTextBox::caretLineText(const TextBoxKey &key) const
{
    TextBoxPort &box = *m_box;
    const qsizetype end = box.lineEnd(m_refPos);
    const qsizetype stop = end < box.length() ? end + 1 : end; // the line break included
    QString t = smooth(box.mid(m_refPos, stop - m_refPos));
    // An empty reading, or a bare line break, at a line's start means an empty line, elsewhere the
    // line's end.
    if (t.isEmpty() || t == QLatin1String("\n")) {
        const bool emptyLine = m_refPos == 0 || box.mid(m_refPos - 1, 1) == QLatin1String("\n");
        t = emptyLine ? QStringLiteral("クウギョー") : QStringLiteral("カイギョー");
    }
    // m_prevPos equal to m_refPos means the caret did not move, so Up or Down hit the first or
    // last line.
    if (m_prevPos == m_refPos)
        t = key.key == Qt::Key_Up ? QStringLiteral("上にはいけません") : QStringLiteral("下にはいけません");
    return t;
}
