/*
 * A byte-driven state machine. step routes each byte by the current state (plain and UTF-8 text,
 * ESC, CSI, the console's CSI [, SS3), and finishCsi or finishSs3 turns a completed sequence into
 * strokes through the lookup helpers. Parameter bytes collect in m_params until a final byte
 * arrives. reset clears the sequence state but not a half-read UTF-8 character. feed runs step
 * over every byte and, at the end of a batch, settles a dangling ESC or ESC O.
 */
#include "shell/TerminalKeyDecoder.h"
#include "shell/VirtualKey.h"

#include <utility>

namespace
{

constexpr unsigned char Esc = 0x1B;
// Longer parameter lists than this belong to no key.
constexpr qsizetype MaxParams = 16;

using namespace VirtualKey;

// ECMA-48 byte classes: parameters 0x30-0x3F (digits, ";", ":", "<" to "?"), intermediates
// 0x20-0x2F, finals 0x40-0x7E.
bool isParam(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool isFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// Arrows, Home and End: the same final letter after CSI or SS3.
int cursorKey(unsigned char final)
{
    switch (final) {
    case 'A':
        return VkUp;
    case 'B':
        return VkDown;
    case 'C':
        return VkRight;
    case 'D':
        return VkLeft;
    case 'H':
        return VkHome;
    case 'F':
        return VkEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        // The offset from 'P' picks F1 to F4; for example 'R' gives VkF1 + 2.
        return VkF1 + (final - 'P');
    default:
        return 0;
    }
}

// rxvt's lower-case arrows: Shift after CSI, Ctrl after SS3.
int rxvtArrow(unsigned char final)
{
    // The letter is mapped to its upper-case form first, so 'c' gives the Right arrow.
    return final >= 'a' && final <= 'd' ? cursorKey(final - 'a' + 'A') : 0;
}

// The key of "CSI n ~".
int tildeKey(int n)
{
    switch (n) {
    case 1:
    case 7:
        return VkHome;
    case 2:
        return VkInsert;
    case 3:
        return VkDelete;
    case 4:
    case 8:
        return VkEnd;
    case 5:
        return VkPageUp;
    case 6:
        return VkPageDown;
    // 23 and 24 are F11 and F12, 11-15 are F1-F5 and 17-21 are F6-F10; 16 and 22 name no key.
    case 23:
    case 24:
        return VkF1 + 10 + (n - 23);
    default:
        if (n >= 11 && n <= 15)
            return VkF1 + (n - 11);
        if (n >= 17 && n <= 21)
            return VkF1 + 5 + (n - 17);
        return 0;
    }
}

// The application keypad after SS3.
int keypadKey(unsigned char final)
{
    // 'p' to 'y' are keypad 0 to 9; for example 'r' gives VkKeypad0 + 2.
    if (final >= 'p' && final <= 'y')
        return VkKeypad0 + (final - 'p');
    switch (final) {
    case 'M':
        return VkEnter;
    case 'j':
        return VkKeypadMultiply;
    case 'k':
        return VkKeypadPlus;
    case 'm':
        return VkKeypadMinus;
    case 'n':
        return VkKeypadDecimal;
    case 'o':
        return VkKeypadDivide;
    default:
        return 0;
    }
}

} // namespace

TerminalKeyStroke TerminalKeyDecoder::plainByte(unsigned char byte)
{
    // Named bytes are checked before the ranges below, so Tab (0x09), Enter (0x0A, 0x0D),
    // Backspace (0x08) and 0x11 never come out as Ctrl plus a letter. NUL is Ctrl+Space.
    switch (byte) {
    case '\r':
    case '\n':
        return {VkEnter};
    case '\t':
        return {VkTab};
    case 0x08:
    case 0x7F:
        return {VkBackspace};
    case 0x00:
        return {VkSpace, true};
    case 0x11:
        // Ctrl+Shift+Q cannot be typed at a terminal: Ctrl+Q stands for the emergency exit.
        return {'Q', true, true};
    case Esc:
        return {VkEsc};
    case ' ':
        return {VkSpace};
    case '/':
        return {VkSlash};
    case '+':
        return {VkKeypadPlus};
    case '-':
        return {VkKeypadMinus};
    default:
        break;
    }
    // Remaining control bytes are Ctrl plus a letter: 0x01 is Ctrl+A and 0x1A is Ctrl+Z.
    if (byte >= 0x01 && byte <= 0x1A)
        return {'A' + byte - 1, true};
    // Lower-case letters give the upper-case code without Shift, upper-case letters give it with
    // Shift, and digits give their own character as the code.
    if (byte >= 'a' && byte <= 'z')
        return {byte - 'a' + 'A'};
    if (byte >= 'A' && byte <= 'Z')
        return {byte, false, true};
    if (byte >= '0' && byte <= '9')
        return {byte};
    // Other printable bytes, such as punctuation, get vk 0; step still gives them their text.
    return {};
}

void TerminalKeyDecoder::reset()
{
    m_state = State::Ground;
    m_params.clear();
    m_intermediate = false;
    m_overflow = false;
}

QList<TerminalKeyStroke> TerminalKeyDecoder::feed(QByteArrayView bytes, bool batchEnds)
{
    QList<TerminalKeyStroke> out;
    for (const char c : bytes)
        step(static_cast<unsigned char>(c), out);
    // Only at the end of a batch is a pending ESC the Esc key, and a pending ESC O without
    // parameters Alt+Shift+O. An open CSI, or an SS3 with parameters, waits for the next read.
    if (batchEnds) {
        if (m_state == State::Escape) {
            out.append(TerminalKeyStroke{VkEsc});
            reset();
        } else if (m_state == State::Ss3 && m_params.isEmpty()) {
            out.append(TerminalKeyStroke{'O', false, true, true});
            reset();
        }
    }
    return out;
}

bool TerminalKeyDecoder::stepUtf8(unsigned char byte, QList<TerminalKeyStroke> &out)
{
    // Continuation bytes have the top bits 10 and count only while a lead byte is waiting.
    if (m_utf8Left > 0 && (byte & 0xC0) == 0x80) {
        m_utf8.append(char(byte));
        if (--m_utf8Left == 0) {
            const QString text = QString::fromUtf8(m_utf8);
            // Overlong forms and surrogates decode to the replacement character: no text.
            if (!text.contains(QChar::ReplacementCharacter))
                out.append(TerminalKeyStroke{0, false, false, false, text});
            m_utf8.clear();
        }
        return true;
    }
    // Whatever began before is broken off.
    m_utf8.clear();
    m_utf8Left = 0;
    // Only 0xC2-0xF4 can lead a character. 0xC2-0xDF expect one more byte, 0xE0-0xEF two and
    // 0xF0-0xF4 three.
    if (byte >= 0xC2 && byte <= 0xF4) {
        m_utf8.append(char(byte));
        m_utf8Left = byte >= 0xF0 ? 3 : (byte >= 0xE0 ? 2 : 1);
        return true;
    }
    // Any other high byte, such as a stray continuation or an impossible lead, is swallowed. ASCII
    // returns false so that step handles it.
    return byte >= 0x80;
}

void TerminalKeyDecoder::step(unsigned char byte, QList<TerminalKeyStroke> &out)
{
    switch (m_state) {
    case State::Ground:
        if (stepUtf8(byte, out))
            return;
        if (byte == Esc) {
            m_state = State::Escape;
        } else {
            TerminalKeyStroke s = plainByte(byte);
            // Text is attached only for printable ASCII. Tab and Enter carry none, while a comma
            // keeps vk 0 but is still sent for its text.
            if (byte >= 0x20 && byte < 0x7F)
                s.text = QString(QChar(byte));
            if (s.vk != 0 || !s.text.isEmpty())
                out.append(s);
        }
        return;
    case State::Escape:
        if (byte == '[' || byte == 'O') {
            // reset must come first: it also sets the state back to Ground, which the next line
            // then overrides.
            reset();
            m_state = byte == '[' ? State::Csi : State::Ss3;
        } else if (byte == Esc) {
            // Esc pressed twice: the first one stands alone.
            out.append(TerminalKeyStroke{VkEsc});
        } else {
            // ESC x gives Alt+X. A byte that names no key is dropped together with the ESC, its
            // text included.
            TerminalKeyStroke s = plainByte(byte);
            if (s.vk != 0) {
                s.alt = true;
                out.append(s);
            }
            m_state = State::Ground;
        }
        return;
    case State::Csi:
        if (byte == '[' && m_params.isEmpty() && !m_intermediate) {
            m_state = State::ConsoleFunction;
        } else if (isParam(byte)) {
            // Parameter bytes after an intermediate, or beyond MaxParams, only mark overflow. The
            // sequence is still read to its final byte and then yields nothing.
            if (m_intermediate || m_params.size() >= MaxParams)
                m_overflow = true;
            else
                m_params.append(char(byte));
        } else if (byte == '$' && !m_params.isEmpty() && !m_intermediate) {
            // rxvt ends its Shift variants with "$", which is otherwise an intermediate byte.
            finishCsi(byte, out);
            reset();
        } else if (isIntermediate(byte)) {
            m_intermediate = true;
        } else if (isFinal(byte)) {
            // The finish runs before reset because it reads the collected parameters and flags.
            finishCsi(byte, out);
            reset();
        } else {
            // A broken sequence: the byte that broke it counts on its own.
            reset();
            step(byte, out);
        }
        return;
    case State::ConsoleFunction:
        if (isFinal(byte)) {
            // The Linux console's F1-F5: CSI [ A ... CSI [ E.
            if (byte >= 'A' && byte <= 'E')
                out.append(TerminalKeyStroke{VkF1 + (byte - 'A')});
            reset();
        } else {
            reset();
            step(byte, out);
        }
        return;
    case State::Ss3:
        if (isParam(byte)) {
            if (m_params.size() >= MaxParams)
                m_overflow = true;
            else
                m_params.append(char(byte));
        } else if (isFinal(byte)) {
            finishSs3(byte, out);
            reset();
        } else {
            reset();
            step(byte, out);
        }
        return;
    }
}

int TerminalKeyDecoder::parameter(int index, int fallback) const
{
    // Fields are split on ';'. An empty or non-numeric field, or an index past the end, gives the
    // fallback; "1;5" at index 1 gives 5.
    const QList<QByteArray> parts = m_params.split(';');
    if (index < 0 || index >= parts.size() || parts.at(index).isEmpty())
        return fallback;
    bool ok = false;
    const int value = parts.at(index).toInt(&ok);
    return ok ? value : fallback;
}

TerminalKeyStroke TerminalKeyDecoder::modified(int vk, int index) const
{
    // The xterm value minus one is a bit set: Shift 1, Alt 2, Ctrl 4. For example "1;6" gives bits
    // 5, Ctrl+Shift; a missing or zero value gives no modifiers.
    const int bits = qMax(parameter(index, 1), 1) - 1;
    return {vk, (bits & 4) != 0, (bits & 1) != 0, (bits & 2) != 0};
}

void TerminalKeyDecoder::finishCsi(unsigned char final, QList<TerminalKeyStroke> &out)
{
    // Only digits and ";" make a key; "<", "?", ":" and the like are reports or other protocols.
    for (const char c : std::as_const(m_params)) {
        if (c != ';' && (c < '0' || c > '9'))
            return;
    }
    // The '$' ending reaches this point with no intermediate set, so it is not dropped here.
    if (m_overflow || m_intermediate)
        return;
    // "CSI A" is a plain Up and "CSI 1;5 A" is Ctrl+Up.
    if (const int vk = cursorKey(final); vk != 0) {
        out.append(modified(vk, 1));
        return;
    }
    // CSI Z is Shift+Tab; other modifiers from the second field are kept alongside Shift.
    if (final == 'Z') {
        TerminalKeyStroke s = modified(VkTab, 1);
        s.shift = true;
        out.append(s);
        return;
    }
    if (const int vk = rxvtArrow(final); vk != 0) {
        out.append(TerminalKeyStroke{vk, false, true});
        return;
    }
    // The remaining endings all take their key from the first field: "CSI 5 ^" is Ctrl+PageUp and
    // "CSI 2 @" is Ctrl+Shift+Insert. An unknown number, or any other final byte, yields nothing.
    const int vk = tildeKey(parameter(0, 0));
    if (vk == 0)
        return;
    switch (final) {
    case '~':
        out.append(modified(vk, 1));
        break;
    case '^':
        out.append(TerminalKeyStroke{vk, true});
        break;
    case '$':
        out.append(TerminalKeyStroke{vk, false, true});
        break;
    case '@':
        out.append(TerminalKeyStroke{vk, true, true});
        break;
    default:
        break;
    }
}

void TerminalKeyDecoder::finishSs3(unsigned char final, QList<TerminalKeyStroke> &out)
{
    if (m_overflow)
        return;
    // Some terminals put the modifier right after SS3 ("ESC O 5 A", "ESC O 1;2 P").
    const int modifierIndex = int(m_params.count(';'));
    if (const int vk = cursorKey(final); vk != 0) {
        out.append(modified(vk, modifierIndex));
        return;
    }
    if (const int vk = rxvtArrow(final); vk != 0) {
        out.append(TerminalKeyStroke{vk, true});
        return;
    }
    // The keypad letters are checked last, since 'M' and 'j' to 'y' collide with neither the
    // cursor finals nor rxvt's 'a' to 'd'.
    if (const int vk = keypadKey(final); vk != 0)
        out.append(TerminalKeyStroke{vk});
}
