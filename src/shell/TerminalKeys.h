#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "shell/TerminalKeyDecoder.h"

class QSocketNotifier;

// Keys typed at the terminal, for a program that runs without a display (offscreen) and so
// has no window anybody can type into.
//
// start() puts the terminal into raw mode: no echo, no line editing, no XON/XOFF, so that
// Ctrl+Q arrives as a key (the emergency exit, see TerminalKeyDecoder). Ctrl+C still interrupts
// the program (ISIG stays on); Ctrl+\ and Ctrl+Z are switched off, so the program neither dumps
// core nor stops in the background with the terminal left raw. Output processing is kept, so
// lines written to the terminal still start at the left margin.
//
// The terminal's own state is put back by the destructor, at exit (atexit) and on SIGINT,
// SIGTERM and SIGHUP before the signal takes its previous course. One terminal at a time.
//
// Each key becomes one stroke handed to the handler by a queued call on the UI thread, in the
// order typed, like a window's key events: a handler that runs a nested event loop (a download)
// still receives the keys typed meanwhile. While a reader is set (a line being typed), every
// stroke goes to the reader instead; characters that are no key go only to a reader.
class TerminalKeys : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(int vk, bool ctrl, bool shift, bool alt)>;
    using Reader = std::function<void(const TerminalKeyStroke &stroke)>;

    // fd: the terminal to read, standard input unless a test names another.
    explicit TerminalKeys(Handler handler, int fd = 0, QObject *parent = nullptr);
    ~TerminalKeys() override;
    TerminalKeys(const TerminalKeys &) = delete;
    TerminalKeys &operator=(const TerminalKeys &) = delete;

    // False, and nothing is changed, when fd is not a terminal, when the program runs in the
    // background of that terminal, or when another TerminalKeys already reads a terminal.
    bool start();
    bool isStarted() const { return m_started; }
    // True while the terminal is watched; false once it has hung up.
    bool isReading() const;

    // Reads whatever the terminal has ready and queues its keys (the notifier's slot).
    void readInput();
    // Takes the keys from now on, until cleared with an empty reader.
    void setReader(Reader reader) { m_reader = std::move(reader); }
    // Queues a stroke as if it had been typed now.
    void deliver(const TerminalKeyStroke &stroke);

    // Puts the started terminal back as it was; async-signal-safe, harmless when nothing is raw.
    static void restoreTerminal();

private:
    Handler m_handler;
    Reader m_reader;
    int m_fd;
    bool m_started = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    TerminalKeyDecoder m_decoder;
};
