#pragma once

#include <QObject>
#include <QSemaphore>
#include <QStringList>

#include <atomic>

// Parts of Orca 51's remote controller (org.gnome.Orca1.Service), for tests that register them on
// a private session bus and answer on a thread of their own.

// The list of applications Orca sleeps for.
class FakeOrcaSleepList : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Orca1.SleepModeManager")
    Q_PROPERTY(QStringList SleepModeApps READ apps WRITE setApps)
public:
    QStringList apps() const { return m_apps; }
    void setApps(const QStringList &apps) { m_apps = apps; }
    QStringList m_apps;
};

// The speech module, whose command cuts off what Orca says.
class FakeOrcaSpeech : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Orca1.SpeechManager")
public Q_SLOTS:
    bool InterruptSpeech(bool notifyUser)
    {
        if (notifyUser)
            ++announced;
        ++interrupts;
        called.release();
        return true;
    }

public:
    std::atomic<int> interrupts{0};
    std::atomic<int> announced{0}; // calls that asked Orca to say so
    QSemaphore called;
};
