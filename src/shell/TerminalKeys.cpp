#include "shell/TerminalKeys.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace
{

// What a signal handler or atexit needs to put the terminal back. Plain statics, because
// neither can reach an object; only one TerminalKeys owns them at a time.
int s_fd = -1;
termios s_saved {};
volatile std::sig_atomic_t s_raw = 0;
bool s_owned = false;
bool s_atexitRegistered = false;

constexpr std::array<int, 3> Signals {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, Signals.size()> s_previous {};
std::array<bool, Signals.size()> s_hooked {};

// One read batch is bounded so a flood of input cannot hold up the UI thread.
constexpr qsizetype MaxBatch = 64 * 1024;

void onSignal(int sig)
{
    TerminalKeys::restoreTerminal();
    for (size_t i = 0; i < Signals.size(); ++i) {
        if (Signals[i] == sig && s_hooked[i])
            sigaction(sig, &s_previous[i], nullptr);
    }
    // Blocked while this handler runs; taken with the previous disposition once it returns.
    raise(sig);
}

void hookSignals()
{
    for (size_t i = 0; i < Signals.size(); ++i) {
        struct sigaction previous {};
        if (sigaction(Signals[i], nullptr, &previous) != 0)
            continue;
        // An ignored signal stays ignored: it ends nothing, so there is nothing to restore.
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        if (sigaction(Signals[i], &action, nullptr) == 0) {
            s_previous[i] = previous;
            s_hooked[i] = true;
        }
    }
}

void unhookSignals()
{
    for (size_t i = 0; i < Signals.size(); ++i) {
        if (!s_hooked[i])
            continue;
        struct sigaction current {};
        // A handler installed after ours is left alone.
        if (sigaction(Signals[i], nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == onSignal)
            sigaction(Signals[i], &s_previous[i], nullptr);
        s_hooked[i] = false;
    }
}

void restoreAtExit()
{
    TerminalKeys::restoreTerminal();
}

} // namespace

TerminalKeys::TerminalKeys(Handler handler, int fd, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_fd(fd)
{
}

TerminalKeys::~TerminalKeys()
{
    if (!m_started)
        return;
    m_notifier.reset();
    restoreTerminal();
    unhookSignals();
    s_fd = -1;
    s_owned = false;
}

void TerminalKeys::restoreTerminal()
{
    if (s_raw) {
        s_raw = 0;
        tcsetattr(s_fd, TCSANOW, &s_saved);
    }
}

bool TerminalKeys::start()
{
    if (m_started || s_owned || !isatty(m_fd))
        return false;
    // A background job that changed or read its terminal would be stopped (SIGTTOU, SIGTTIN).
    const pid_t foreground = tcgetpgrp(m_fd);
    if (foreground != -1 && foreground != getpgrp())
        return false;
    termios saved {};
    if (tcgetattr(m_fd, &saved) != 0)
        return false;

    termios raw = saved;
    raw.c_iflag &= ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    s_fd = m_fd;
    s_saved = saved;
    s_owned = true;
    if (!s_atexitRegistered)
        s_atexitRegistered = std::atexit(restoreAtExit) == 0;
    hookSignals();
    // Marked raw before the change, so a signal arriving in between still restores.
    s_raw = 1;
    if (tcsetattr(m_fd, TCSANOW, &raw) != 0) {
        s_raw = 0;
        unhookSignals();
        s_fd = -1;
        s_owned = false;
        return false;
    }
    m_started = true;
    m_decoder.reset();
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminalKeys::readInput);
    return true;
}

bool TerminalKeys::isReading() const
{
    return m_notifier && m_notifier->isEnabled();
}

void TerminalKeys::readInput()
{
    if (!isReading())
        return;
    QByteArray batch;
    bool hungUp = false;
    char buffer[4096];
    // Everything that is ready now, without ever blocking: a lone ESC at the end then is the key.
    while (batch.size() < MaxBatch) {
        pollfd ready {m_fd, POLLIN, 0};
        const int polled = poll(&ready, 1, 0);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            hungUp = true;
            break;
        }
        batch.append(buffer, qsizetype(n));
    }
    // A hung-up terminal stays readable forever; watching it would spin.
    if (hungUp)
        m_notifier->setEnabled(false);
    const QList<TerminalKeyStroke> strokes = m_decoder.feed(batch, batch.size() < MaxBatch);
    for (const TerminalKeyStroke &stroke : strokes)
        deliver(stroke);
}

void TerminalKeys::deliver(const TerminalKeyStroke &stroke)
{
    QMetaObject::invokeMethod(
        this,
        [this, stroke] {
            // Who takes the key is decided when it is handed over: a line may have begun meanwhile.
            if (m_reader)
                m_reader(stroke);
            else if (m_handler && stroke.vk != 0)
                m_handler(stroke.vk, stroke.ctrl, stroke.shift, stroke.alt);
        },
        Qt::QueuedConnection);
}
