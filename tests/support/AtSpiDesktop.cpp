/*
 * Starts a private session bus, an Xvfb server, the AT-SPI bus launcher and a Python assistive
 * tool, in that order, and waits for each within a bound. It records the first failure in m_error
 * and leaves the rest unstarted. The bus address and display number read from the first two
 * processes go into the environment that the launcher and the tool inherit. The tool's stdout
 * carries its messages: "ready" on start and "registered <name>" when an application joins. Keys
 * go through an Xlib connection opened last, and the destructor closes it and stops the processes
 * in reverse order.
 */
#include "support/AtSpiDesktop.h"

#include "support/StopProcess.h"

#include <QDeadlineTimer>

// Xlib last: its macros (KeyPress, None, …) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
// Bounds each start wait and each first-line read, 20 seconds.
constexpr int StartMs = 20000;
const QString AtSpiLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString Python = QStringLiteral("/usr/bin/python3");
const QString ToolScript = QStringLiteral(TALVORO_TEST_SUPPORT_DIR "/atspi_listener.py");
} // namespace

AtSpiDesktop::AtSpiDesktop(Listener listener)
{
    // The session bus, then the X server, then the AT-SPI bus on both, then the tool.
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    // --print-address=1 makes dbus-daemon write its address to stdout, which readLine takes as one
    // line; stderr stays on its own channel.
    if (!startProcess(m_bus, QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") }))
        return;
    m_busAddress = readLine(m_bus, StartMs);
    if (m_busAddress.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon told no address");
        return;
    }
    // -displayfd 1 makes Xvfb choose a free display number and write it to stdout, so no fixed
    // number is needed.
    if (!startProcess(m_xserver, QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24") }))
        return;
    const QString number = readLine(m_xserver, StartMs);
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb told no display");
        return;
    }
    // An answer of "99" gives ":99".
    m_display = QLatin1Char(':') + number;
    // environment() reads m_display and m_busAddress, so it must come after both are known.
    m_atspi.setProcessEnvironment(environment());
    m_tool.setProcessEnvironment(environment());
    if (!startProcess(m_atspi, AtSpiLauncher, { QStringLiteral("--launch-immediately") }))
        return;
    QStringList toolArguments { ToolScript, QStringLiteral("talvoro") };
    if (listener == Listener::EventListener)
        toolArguments << QStringLiteral("--listen");
    if (!startProcess(m_tool, Python, toolArguments))
        return;
    // Any other first line, or none within StartMs, counts as failure, and the tool's stderr goes
    // into the error.
    if (readLine(m_tool, StartMs) != QLatin1String("ready")) {
        m_error = QStringLiteral("the AT-SPI tool did not start: ") + QString::fromUtf8(m_tool.readAllStandardError());
        return;
    }
    // Opened last; after any earlier failure m_xdisplay stays null and typeKey does nothing.
    m_xdisplay = XOpenDisplay(m_display.toLocal8Bit().constData());
    if (!m_xdisplay)
        m_error = QStringLiteral("cannot open display ") + m_display;
}

AtSpiDesktop::~AtSpiDesktop()
{
    if (m_xdisplay)
        XCloseDisplay(static_cast<Display *>(m_xdisplay));
    // Reverse of start order, so each process goes before the servers it uses.
    stopProcess(m_tool);
    stopProcess(m_atspi);
    stopProcess(m_xserver);
    stopProcess(m_bus);
}

QProcessEnvironment AtSpiDesktop::environment() const
{
    // Removing these keeps a child from reaching the caller's compositor or accessibility bus, so
    // it finds this desktop's through DISPLAY and the session bus.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    return env;
}

bool AtSpiDesktop::startProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    if (process.waitForStarted(StartMs))
        return true;
    m_error = program + QStringLiteral(" did not start (") + process.errorString() + QLatin1Char(')');
    return false;
}

// Waits until a whole line is buffered, the process stops or the deadline passes. The wait is
// clamped to at least 1 ms because waitForReadyRead(-1) would block without end. On timeout or
// exit it returns empty, as it does for a blank line.
QString AtSpiDesktop::readLine(QProcess &process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (process.state() != QProcess::Running || deadline.hasExpired()
            || !process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    if (!process.canReadLine())
        return {};
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Lines other than the wanted one are skipped. An empty read, from a timeout or an ended tool,
// ends the wait early. Every read gets what is left of one overall deadline.
bool AtSpiDesktop::waitForApplication(const QString &name, int timeoutMs)
{
    const QString wanted = QStringLiteral("registered ") + name;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString line = readLine(m_tool, int(qMax<qint64>(1, deadline.remainingTime())));
        if (line == wanted)
            return true;
        if (line.isEmpty())
            break;
    }
    return false;
}

// Runs a second tool instance with --dump and collects lines up to "end". If the output stops
// before "end", the partial list is dropped and an empty one returned.
QStringList AtSpiDesktop::accessibleTree(const QString &name, int timeoutMs)
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(Python, { ToolScript, name, QStringLiteral("--dump") });
    QStringList lines;
    if (!tool.waitForStarted(timeoutMs))
        return lines;
    bool ended = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!ended && !deadline.hasExpired()) {
        const QString line = readLine(tool, int(qMax<qint64>(1, deadline.remainingTime())));
        // Stops only once the tool has exited with nothing buffered; an empty read while it runs
        // just loops until the deadline.
        if (line.isEmpty() && tool.state() != QProcess::Running && !tool.canReadLine())
            break;
        ended = line == QLatin1String("end");
        if (!ended && !line.isEmpty())
            lines << line;
    }
    stopProcess(tool);
    return ended ? lines : QStringList();
}

// Modifiers go down in order and up in reverse. With {Control, Shift} and "a" that gives Control
// down, Shift down, a down, a up, Shift up, Control up. A keysym with no keycode on this server is
// skipped, and XFlush sends the queued events at once.
void AtSpiDesktop::typeKey(unsigned long keysym, const QList<unsigned long> &modifiers)
{
    auto *display = static_cast<Display *>(m_xdisplay);
    if (!display)
        return;
    const auto send = [display](unsigned long sym, bool down) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code != 0)
            XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    };
    for (unsigned long m : modifiers)
        send(m, true);
    send(keysym, true);
    send(keysym, false);
    for (auto m = modifiers.crbegin(); m != modifiers.crend(); ++m)
        send(*m, false);
    XFlush(display);
}
