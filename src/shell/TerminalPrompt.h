#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "shell/TerminalKeyDecoder.h"

class TerminalKeys;

// A line typed at the terminal, where a window's input box cannot be seen (the program without a
// display): the find text and the other one-line boxes. While it asks, every key goes to it and
// is spoken: a character as itself, a deletion as "削除" and the character. Enter gives the
// text; Esc cancels. Ctrl+Q cancels as well and then goes on to the program's key handler, where
// it ends the program: no line leaves the user without the emergency exit.
class TerminalPrompt
{
public:
    using Say = std::function<void(const QString &text)>;

    TerminalPrompt(TerminalKeys &keys, Say say);
    TerminalPrompt(const TerminalPrompt &) = delete;
    TerminalPrompt &operator=(const TerminalPrompt &) = delete;

    // Speaks the caption and the comment, then waits for the line (a nested event loop).
    // The text, starting from preset, or nothing when cancelled.
    std::optional<QString> ask(const QString &caption, const QString &comment, const QString &preset = {});

private:
    void onKey(const TerminalKeyStroke &stroke);

    TerminalKeys &m_keys;
    Say m_say;
    QString m_text;
    bool m_done = false;
    bool m_cancelled = false;
    QList<TerminalKeyStroke> m_passOn; // for the program's key handler once the line is done
};
