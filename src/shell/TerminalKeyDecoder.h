#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <utility>

// One key typed at a terminal, as a Windows virtual-key code with its modifiers, and the
// character it typed when it typed one (vk 0 for a character that is no key of the program).
struct TerminalKeyStroke {
    TerminalKeyStroke(int vk = 0, bool ctrl = false, bool shift = false, bool alt = false, QString text = {})
        : vk(vk)
        , ctrl(ctrl)
        , shift(shift)
        , alt(alt)
        , text(std::move(text))
    {
    }

    int vk = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    QString text;

    // The same key; the text goes with it.
    friend bool operator==(const TerminalKeyStroke &a, const TerminalKeyStroke &b)
    {
        return a.vk == b.vk && a.ctrl == b.ctrl && a.shift == b.shift && a.alt == b.alt;
    }
};

// Turns the bytes a terminal sends for keys into key strokes (xterm, VT100, rxvt and Linux
// console sequences). Bytes are fed as they are read; a sequence cut off at the end of one read
// is finished by the next, with one exception that needs no timer: a lone ESC at the end of a
// read is the Esc key, and so is ESC followed by another ESC (a terminal writes each key's
// sequence in one piece, so a lone ESC with nothing after it is the key itself). ESC O at the end
// of a read is Alt+Shift+O for the same reason. ESC followed by a key is that key with Alt.
// Printable characters (ASCII and UTF-8, also when cut between reads) come with their text, as
// strokes of vk 0 when they name no key; other bytes and sequences that name no key (mouse
// reports, broken UTF-8) are dropped.
class TerminalKeyDecoder
{
public:
    // Decodes the next bytes. batchEnds says that nothing more was waiting to be read; only
    // then does an ESC at the end stand alone.
    QList<TerminalKeyStroke> feed(QByteArrayView bytes, bool batchEnds = true);
    // Forgets a sequence cut off at the end of the last read.
    void reset();

    // The stroke of one byte typed on its own (no escape sequence); vk 0 when it names no key.
    static TerminalKeyStroke plainByte(unsigned char byte);

private:
    enum class State { Ground, Escape, Csi, ConsoleFunction, Ss3 };

    void step(unsigned char byte, QList<TerminalKeyStroke> &out);
    // A byte of UTF-8 text; false when the byte is none.
    bool stepUtf8(unsigned char byte, QList<TerminalKeyStroke> &out);
    void finishCsi(unsigned char final, QList<TerminalKeyStroke> &out);
    void finishSs3(unsigned char final, QList<TerminalKeyStroke> &out);
    // The modifiers of the parameter at index (xterm: 1 + Shift 1 + Alt 2 + Ctrl 4).
    TerminalKeyStroke modified(int vk, int index) const;
    int parameter(int index, int fallback) const;

    State m_state = State::Ground;
    QByteArray m_params;
    bool m_intermediate = false;
    bool m_overflow = false;
    QByteArray m_utf8; // a character begun
    int m_utf8Left = 0; // its bytes still to come
};
