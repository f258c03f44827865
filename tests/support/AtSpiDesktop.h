#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// A private desktop for key tests of the real program: an X server (Xvfb), a session bus, the
// AT-SPI bus with its registry (at-spi2-core), and a small assistive tool that turns the screen
// reader on and, when asked, listens for AT-SPI events as a screen reader does. Keys are typed
// through XTest, as a keyboard would. Every wait is bounded; everything ends with the object.
class AtSpiDesktop
{
public:
    enum class Listener { None, EventListener };

    explicit AtSpiDesktop(Listener listener);
    ~AtSpiDesktop();
    AtSpiDesktop(const AtSpiDesktop &) = delete;
    AtSpiDesktop &operator=(const AtSpiDesktop &) = delete;

    // Empty once everything runs; else what failed.
    QString error() const { return m_error; }
    // DISPLAY and DBUS_SESSION_BUS_ADDRESS of this desktop, over the caller's environment.
    QProcessEnvironment environment() const;
    // True once an application of that name has joined the AT-SPI bus and one of its windows is
    // active (keys typed then reach it).
    bool waitForApplication(const QString &name, int timeoutMs);
    // What a screen reader finds in the application's windows now: one object a line,
    // "role|name|text" (a line break in a text as "\n"); empty when the tool failed.
    QStringList accessibleTree(const QString &name, int timeoutMs);
    // Presses and releases a key (an X keysym), with the keysyms of modifiers held around it.
    void typeKey(unsigned long keysym, const QList<unsigned long> &modifiers = {});

private:
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments);
    QString readLine(QProcess &process, int timeoutMs);

    QString m_error;
    QString m_display;
    QString m_busAddress;
    QProcess m_bus;
    QProcess m_xserver;
    QProcess m_atspi;
    QProcess m_tool;
    void *m_xdisplay = nullptr;
};
