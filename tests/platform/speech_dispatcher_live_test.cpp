// Real speech: a private PulseAudio null sink and a private speech-dispatcher (espeak-ng), each
// run by the test under its own runtime folder. Skipped, with the reason, where they cannot run.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <mutex>

#include "platform/LibspeechdClient.h"
#include "platform/SpeechDispatcherControl.h"
#include "platform/TranscriptSpeechControl.h"

namespace {

using Event = SpeechDispatcherClient::Event;
// StartBoundMs bounds each process start, socket wait and shutdown; SpeechBoundMs bounds each wait
// for a speech event, which at the slowest rate can take many seconds.
constexpr int StartBoundMs = 15000;
constexpr int SpeechBoundMs = 60000;
constexpr int SlowestLevelRate = -80; // level 1 of ten, as the program maps it

// Microseconds since the first call, on every thread.
qint64 now()
{
    // call_once starts the timer exactly once even when libspeechd's thread calls first. Entries
    // from that thread and signal times from the test thread then share one origin.
    static QElapsedTimer c;
    static std::once_flag once;
    std::call_once(once, [] { c.start(); });
    return c.nsecsElapsed() / 1000;
}

// What one client connection saw, with the time it arrived on libspeechd's thread.
struct EventLog {
    // One event as delivered: its kind, the message id it belongs to, and microseconds on the
    // shared clock.
    struct Entry {
        Event event;
        quint64 id;
        qint64 us;
    };
    // Guards entries: add runs on libspeechd's callback thread while of and has run on the test
    // thread.
    QMutex mutex;
    QList<Entry> entries;

    void add(Event e, quint64 id)
    {
        QMutexLocker lock(&mutex);
        entries.append({e, id, now()});
    }
    // Returns a copy in arrival order, so callers read without holding the lock. The slowest-level
    // test relies on this order to take index 0 as Begin, 1 as LastSound and 2 as End or Cancel.
    QList<Entry> of(quint64 id)
    {
        QMutexLocker lock(&mutex);
        QList<Entry> out;
        for (const Entry &e : std::as_const(entries))
            if (e.id == id)
                out.append(e);
        return out;
    }
    bool has(quint64 id, Event event)
    {
        // For example, has(7, End) stays false until an End for message 7 has been added.
        const QList<Entry> list = of(id);
        return std::any_of(list.cbegin(), list.cend(), [&](const Entry &e) { return e.event == event; });
    }
};

// The real client, with every event and message id it handled written down.
class RecordingClient final : public SpeechDispatcherClient {
public:
    RecordingClient(EventLog &log, QList<qint64> &ids) : m_log(log), m_ids(ids) {}
    bool open(const EventHandler &handler, QString &error) override
    {
        // Each event is logged before the control's handler sees it, so a log time is never later
        // than the control's reaction to it.
        return m_inner.open(
            [this, handler](Event e, quint64 id) {
                m_log.add(e, id);
                handler(e, id);
            },
            error);
    }
    void close() override { m_inner.close(); }
    qint64 say(const QString &text) override
    {
        // Every id is kept in call order, negative failure results included. Tests index m_ids by
        // part and count ids >= 0 to find the texts a server accepted.
        const qint64 id = m_inner.say(text);
        m_ids.append(id);
        return id;
    }
    bool cancel() override { return m_inner.cancel(); }
    bool setRate(int v) override { return m_inner.setRate(v); }
    bool setPitch(int v) override { return m_inner.setPitch(v); }
    bool setVolume(int v) override { return m_inner.setVolume(v); }
    QStringList modules() override { return m_inner.modules(); }
    bool setModule(const QString &m) override { return m_inner.setModule(m); }
    bool setLanguage(const QString &l) override { return m_inner.setLanguage(l); }
    bool setVoice(const QString &v) override { return m_inner.setVoice(v); }
    QList<Voice> voices() override { return m_inner.voices(); }

private:
    LibspeechdClient m_inner{QStringLiteral("talvoro-test")};
    // The log and id list are owned by the fixture, which outlives the control that owns this
    // client.
    EventLog &m_log;
    QList<qint64> &m_ids;
};

// The null sink's monitor, recorded: when sound was heard.
class Recorder {
public:
    bool start(const QProcessEnvironment &env)
    {
        // The environment carries the private XDG_RUNTIME_DIR, so parec reaches the test's
        // PulseAudio rather than the user's.
        m_parec.setProcessEnvironment(env);
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &m_parec, [this] {
            const QByteArray data = m_parec.readAllStandardOutput();
            // Data arrives as 16-bit mono samples at 8000 Hz. A trailing odd byte is ignored by
            // size()/2.
            const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
            int peak = 0;
            for (qsizetype i = 0; i < data.size() / 2; ++i)
                peak = std::max(peak, std::abs(int(samples[i])));
            // A chunk counts as sound when its peak magnitude exceeds 500; for example samples 12,
            // -640 and 300 give a peak of 640, so the chunk's arrival time is recorded.
            if (peak > 500)
                m_loud.append(now());
        });
        m_parec.start(QStringLiteral("parec"), {QStringLiteral("--device=null.monitor"), QStringLiteral("--format=s16le"),
                                                QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"),
                                                QStringLiteral("--latency-msec=10")});
        return m_parec.waitForStarted(StartBoundMs);
    }
    ~Recorder()
    {
        // Killing and waiting keeps parec from outliving the test that started it.
        m_parec.kill();
        m_parec.waitForFinished(StartBoundMs);
    }
    // Times sound arrived within [from, to).
    QList<qint64> loudBetween(qint64 from, qint64 to) const
    {
        QList<qint64> out;
        for (qint64 t : m_loud)
            if (t >= from && t < to)
                out.append(t);
        return out;
    }

private:
    QProcess m_parec;
    QList<qint64> m_loud;
};

class SpeechDispatcherLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first call fixes the clock's origin before any process or event exists.
        now();
        ASSERT_TRUE(m_dir.isValid());
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        const QString home = m_dir.filePath(QStringLiteral("home"));
        const QString config = m_dir.filePath(QStringLiteral("speechd"));
        QDir().mkpath(runtime);
        QDir().mkpath(home);
        // XDG runtime directories are expected to be accessible only to their owner.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A missing program skips the test rather than failing it.
        for (const char *program : {"pulseaudio", "speech-dispatcher", "parec"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed (scripts/install-deps installs it)";
        }

        // The private runtime and home send the daemons' sockets and state into m_dir. Removing
        // PULSE_SERVER and DBUS_SESSION_BUS_ADDRESS keeps the children from reaching the user's
        // session servers.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_env.insert(QStringLiteral("HOME"), home);
        m_env.remove(QStringLiteral("PULSE_SERVER"));
        m_env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

        // PulseAudio as the user it runs as (root too, without --system), a null sink only.
        // Their output goes to files: a pipe nobody reads would stop them once it is full.
        m_pulse.setProcessEnvironment(m_env);
        m_pulse.setStandardOutputFile(m_dir.filePath(QStringLiteral("pulseaudio.out")));
        m_pulse.setStandardErrorFile(m_dir.filePath(QStringLiteral("pulseaudio.out")), QIODevice::Append);
        // Runs in the foreground so QProcess tracks it, with no default script, no idle exit and
        // no pid file; it loads only a null sink and an anonymous unix socket.
        m_pulse.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--disable-shm=true"), QStringLiteral("--use-pid-file=false"),
                       QStringLiteral("-L"), QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1")});
        // Readiness is judged by the socket file appearing, not by process start.
        const QString pulseSocket = runtime + QStringLiteral("/pulse/native");
        if (!waitFor(m_pulse, [&] { return QFileInfo::exists(pulseSocket); }))
            GTEST_SKIP() << "pulseaudio did not start: " << output(QStringLiteral("pulseaudio.out"));

        // speech-dispatcher with its own configuration, log and socket, speaking into that sink.
        copyTree(QStringLiteral("/etc/speech-dispatcher"), config);
        QFile conf(config + QStringLiteral("/speechd.conf"));
        if (!conf.open(QIODevice::Append))
            GTEST_SKIP() << "no speech-dispatcher configuration in /etc/speech-dispatcher";
        conf.write("\nAudioOutputMethod \"pulse\"\nDefaultModule espeak-ng\n");
        conf.close();
        // The server gets its own socket, configuration and log directory, all under m_dir.
        const QString socket = runtime + QStringLiteral("/speechd.sock");
        QDir().mkpath(m_dir.filePath(QStringLiteral("log")));
        m_server.setProcessEnvironment(m_env);
        m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("speechd.out")));
        m_server.setStandardErrorFile(m_dir.filePath(QStringLiteral("speechd.out")), QIODevice::Append);
        m_server.start(QStringLiteral("speech-dispatcher"),
                       {QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-c"),
                        QStringLiteral("unix_socket"), QStringLiteral("-S"), socket, QStringLiteral("-C"), config,
                        QStringLiteral("-L"), m_dir.filePath(QStringLiteral("log"))});
        if (!waitFor(m_server, [&] { return QFileInfo::exists(socket); }))
            GTEST_SKIP() << "speech-dispatcher did not start: " << output(QStringLiteral("speechd.out"));

        // The old values are saved for TearDown; m_envSet keeps a test skipped earlier from
        // overwriting them with empty values.
        m_oldAddress = qgetenv("SPEECHD_ADDRESS");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // libspeechd in this process reads SPEECHD_ADDRESS, so every client opened from here, the
        // control's and the tests' others, connects to the private server.
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + socket.toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        m_envSet = true;

        // The factory runs only when the control falls back; it counts each fallback and gives a
        // transcript control writing t.txt at 0 ms per character, which the dead-server tests read
        // back.
        m_control = std::make_unique<SpeechDispatcherControl>(
            std::make_unique<RecordingClient>(m_log, m_ids),
            [this] {
                ++m_fallbacks;
                return std::make_unique<TranscriptSpeechControl>(m_dir.filePath(QStringLiteral("t.txt")), 0);
            },
            QStringLiteral("espeak-ng"));
        if (!m_control->isOpen())
            GTEST_SKIP() << "speech-dispatcher has no espeak-ng: " << m_control->openError().toStdString();
        // The spies let tests wait for the next signal; the two extra connections record signal
        // times on the same clock as the event log.
        m_starts = std::make_unique<QSignalSpy>(m_control.get(), &SpeechControl::audioStart);
        m_stops = std::make_unique<QSignalSpy>(m_control.get(), &SpeechControl::audioStop);
        QObject::connect(m_control.get(), &SpeechControl::audioStart, [this] { m_startTimes << now(); });
        QObject::connect(m_control.get(), &SpeechControl::audioStop, [this] { m_stopTimes << now(); });
    }

    void TearDown() override
    {
        // The control is destroyed first so its connection closes while the server still runs. The
        // server is stopped before PulseAudio, which it outputs into.
        m_control.reset();
        for (QProcess *p : {&m_server, &m_pulse}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            // A process that ignores terminate within the bound is killed.
            if (!p->waitForFinished(StartBoundMs)) {
                p->kill();
                p->waitForFinished(StartBoundMs);
            }
        }
        if (m_envSet) {
            qputenv("SPEECHD_ADDRESS", m_oldAddress);
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        }
    }

    template <class Condition>
    static bool waitFor(QProcess &process, Condition condition)
    {
        // Returns true only if the process started and the condition held within the bound while
        // the process was still running. A process that exits early ends the wait at once with
        // false instead of taking the whole bound.
        if (!process.waitForStarted(StartBoundMs))
            return false;
        return QTest::qWaitFor([&] { return condition() || process.state() == QProcess::NotRunning; }, StartBoundMs)
            && process.state() == QProcess::Running;
    }

    std::string output(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        // Used only for skip messages; an unreadable file gives an empty string.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    static void copyTree(const QString &from, const QString &to)
    {
        // Keeps relative paths: /etc/speech-dispatcher/modules/a.conf becomes <to>/modules/a.conf,
        // creating subdirectories as needed.
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + file.mid(from.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }

    // Waits for the next audioStop, bounded.
    bool nextStop() { return m_stops->wait(SpeechBoundMs); }

    // Holds every runtime, home, configuration, log and transcript file; it is removed with the
    // fixture.
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QProcess m_pulse, m_server;
    QByteArray m_oldAddress, m_oldRuntime;
    bool m_envSet = false;
    EventLog m_log;
    QList<qint64> m_ids;
    // Number of times the control created its transcript fallback; the live tests expect 0, the
    // dead-server tests 1.
    int m_fallbacks = 0;
    std::unique_ptr<SpeechDispatcherControl> m_control;
    std::unique_ptr<QSignalSpy> m_starts, m_stops;
    QList<qint64> m_startTimes, m_stopTimes;
};

TEST_F(SpeechDispatcherLive, AnotherClientsSpeechSurvivesOurStop)
{
    // A second, independent connection whose events are logged apart from the control's.
    EventLog otherLog;
    LibspeechdClient other(QStringLiteral("other"));
    QString error;
    ASSERT_TRUE(other.open([&](Event e, quint64 id) { otherLog.add(e, id); }, error)) << error.toStdString();
    other.setLanguage(QStringLiteral("ja"));

    m_control->speak(QStringLiteral("あいうえおかきくけこさしすせそ"));
    // Waiting for audioStart makes the stop below land on speech that is playing.
    ASSERT_TRUE(m_starts->wait(SpeechBoundMs));
    // Queued on the other connection while ours is playing, before our stop.
    const qint64 theirs = other.say(QStringLiteral("たちつてと"));
    ASSERT_GE(theirs, 0);
    m_control->stop();
    ASSERT_TRUE(nextStop());
    // Our stop must cancel our own first message.
    EXPECT_TRUE(m_log.has(quint64(m_ids.first()), Event::Cancel));

    // Waits for either outcome, then requires Begin and End without Cancel: our stop must not
    // cancel another client's speech.
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherLog.has(quint64(theirs), Event::End)
                                          || otherLog.has(quint64(theirs), Event::Cancel); },
                                SpeechBoundMs));
    EXPECT_TRUE(otherLog.has(quint64(theirs), Event::Begin));
    EXPECT_TRUE(otherLog.has(quint64(theirs), Event::End));
    EXPECT_FALSE(otherLog.has(quint64(theirs), Event::Cancel));
    EXPECT_EQ(m_fallbacks, 0);
}

TEST_F(SpeechDispatcherLive, PartsAtTheSlowestLevelEndWhenTheirAudioEndsAndFollowInOrder)
{
    Recorder recorder;
    // Started before speaking so the first part's sound is captured.
    ASSERT_TRUE(recorder.start(m_env));
    m_control->setSpeed(SlowestLevelRate);
    // Handed over as the program reads a thread: the next part once the current one is heard.
    const QStringList parts{QStringLiteral("あいうえお。"), QStringLiteral("漢字です。"), QStringLiteral("かきくけこ。")};
    int next = 0;
    // Each audioStop hands over the next part by stop and then speak; the last audioStop finds
    // next equal to parts.size() and does nothing.
    QObject::connect(m_control.get(), &SpeechControl::audioStop, m_control.get(), [&] {
        if (next < parts.size()) {
            m_control->stop();
            m_control->speak(parts[next++]);
        }
    });
    m_control->speak(parts[next++]);
    for (int i = 0; i < parts.size(); ++i)
        ASSERT_TRUE(nextStop()) << "part " << i;
    // Exactly one id, one audioStart and one audioStop per part; any extra would be a duplicate
    // event or a lost text.
    ASSERT_EQ(m_ids.size(), parts.size());
    ASSERT_EQ(m_startTimes.size(), parts.size());
    ASSERT_EQ(m_stopTimes.size(), parts.size());

    // The last part's silence is not cut: its END comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_log.of(quint64(m_ids.last())).size() >= 3; }, SpeechBoundMs));

    // -1 lets the first part's Begin pass the ordering check.
    qint64 previousLastSound = -1;
    for (int i = 0; i < parts.size(); ++i) {
        const QList<EventLog::Entry> events = m_log.of(quint64(m_ids[i]));
        ASSERT_EQ(events.size(), 3) << "part " << i;
        EXPECT_EQ(events[0].event, Event::Begin) << "part " << i;
        // Heard to its last sound; only the silence after it is cancelled by the next part.
        EXPECT_EQ(events[1].event, Event::LastSound) << "part " << i;
        // (The next part usually comes before END; on a loaded machine END may come first.)
        if (i + 1 < parts.size())
            EXPECT_TRUE(events[2].event == Event::Cancel || events[2].event == Event::End) << "part " << i;
        else
            EXPECT_EQ(events[2].event, Event::End) << "part " << i;
        const qint64 begin = events[0].us, lastSound = events[1].us, end = events[2].us;
        // Each part must begin after the previous part's last sound, audioStop must not come
        // before the part's LastSound, and audioStart must not come before its Begin.
        EXPECT_GT(begin, previousLastSound) << "part " << i << " began before the one before it was heard";
        EXPECT_GE(m_stopTimes[i], lastSound) << "part " << i;
        EXPECT_GE(m_startTimes[i], begin) << "part " << i;
        if (i > 0) {
            EXPECT_GT(m_startTimes[i], m_stopTimes[i - 1]) << "part " << i;
        }
        // Sound was heard for the part, and none of it after its audioStop but before the next part began.
        const QList<qint64> loud = recorder.loudBetween(begin, end + 1);
        EXPECT_FALSE(loud.isEmpty()) << "part " << i << " made no sound";
        // The last part has no successor, so its quiet window runs to one second after its End.
        const qint64 nextBegin = i + 1 < parts.size() ? m_log.of(quint64(m_ids[i + 1])).value(0).us : end + 1000000;
        // Sound within 50 ms of audioStop is allowed for audio already on its way. For example,
        // with audioStop at 2,000,000 µs and the next Begin at 2,300,000 µs, no loud chunk may
        // fall in [2,050,000, 2,300,000).
        EXPECT_TRUE(recorder.loudBetween(m_stopTimes[i] + 50000, nextBegin).isEmpty()) << "part " << i;
        std::printf("part %d: %.1f ms from BEGIN to its last sound, last sound heard %.1f ms after the mark, "
                    "audioStop to the next BEGIN %.1f ms\n",
                    i, (lastSound - begin) / 1000.0, loud.isEmpty() ? -1.0 : (loud.last() - lastSound) / 1000.0,
                    (nextBegin - m_stopTimes[i]) / 1000.0);
        previousLastSound = lastSound;
    }
    EXPECT_EQ(m_fallbacks, 0);
}

TEST_F(SpeechDispatcherLive, EngineListHoldsJapaneseVoicesOnly)
{
    QElapsedTimer listing;
    listing.start();
    // The listing time is measured from this first query of a voice name.
    m_control->modeName(1);
    std::printf("voices listed in %lld ms, %d engines\n", static_cast<long long>(listing.elapsed()),
                m_control->engineCount());
    // More than one engine means at least one voice besides engine 1.
    ASSERT_GT(m_control->engineCount(), 1);

    LibspeechdClient other(QStringLiteral("other"));
    QString error;
    ASSERT_TRUE(other.open([](Event, quint64) {}, error)) << error.toStdString();
    // Voices are read directly from espeak-ng on a separate connection to get the expected list.
    ASSERT_TRUE(other.setModule(QStringLiteral("espeak-ng")));
    QStringList japanese;
    int all = 0;
    for (const SpeechDispatcherClient::Voice &v : other.voices()) {
        ++all;
        if (v.language == QLatin1String("ja") && !v.name.contains(QLatin1Char('+')))
            japanese << v.name; // a variant ("Japanese+Adam") of a listed voice is not offered
    }
    // The filter must have dropped something, or the check below would not show that other
    // languages are left out.
    ASSERT_GT(all, japanese.size());
    QStringList listed;
    // Engines 2 to engineCount must be exactly those Japanese voices in the same order, each
    // reporting language 1041 and product espeak-ng.
    for (int i = 2; i <= m_control->engineCount(); ++i) {
        EXPECT_EQ(m_control->language(i), 1041) << i;
        EXPECT_EQ(m_control->productName(i), QStringLiteral("espeak-ng")) << i;
        listed << m_control->modeName(i);
    }
    EXPECT_EQ(listed, japanese);
    EXPECT_FALSE(m_control->readsKanji());

    // A listed voice speaks.
    m_control->selectEngine(m_control->engineCount());
    m_control->speak(QStringLiteral("にほんご"));
    ASSERT_TRUE(nextStop());
    EXPECT_TRUE(m_log.has(quint64(m_ids.last()), Event::LastSound));
}

} // namespace

namespace {

TEST_F(SpeechDispatcherLive, AServerThatDiesMidTextIsLeftOnceWithoutHanging)
{
    // Another connection, asked again and again after the server died: each request fails, and
    // the process lives on (a write to the closed socket must not end it by SIGPIPE).
    LibspeechdClient other(QStringLiteral("talvoro-other"));
    QString error;
    // Opened before the server dies, so its later requests go to a closed socket.
    ASSERT_TRUE(other.open([](Event, quint64) {}, error)) << error.toStdString();
    m_control->speak(QStringLiteral("あいうえおかきくけこさしすせそ"));
    // Killing the server after audioStart makes it die while our text is playing.
    ASSERT_TRUE(m_starts->wait(SpeechBoundMs));
    m_server.kill();
    ASSERT_TRUE(m_server.waitForFinished(StartBoundMs));
    // Each failed request must give a negative id or false, not block, and not end the test
    // process.
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(other.say(QStringLiteral("あ")), 0);
        EXPECT_FALSE(other.cancel());
    }
    other.close();

    // The keys go on: stop, the next text, and the one after it, each heard once in the fallback.
    QElapsedTimer keys;
    keys.start();
    // The stop must still give an audioStop once the server is gone.
    m_control->stop();
    ASSERT_TRUE(nextStop());
    // Both texts go to the fallback; "二" is written to the transcript at speak even though it is
    // stopped at once.
    m_control->speak(QStringLiteral("二"));
    m_control->stop();
    m_control->speak(QStringLiteral("三"));
    ASSERT_TRUE(nextStop());
    // Keys must answer within 5 s, with one fallback and only the first text accepted by a server.
    EXPECT_LT(keys.elapsed(), 5000);
    EXPECT_EQ(m_fallbacks, 1);
    EXPECT_EQ(std::count_if(m_ids.cbegin(), m_ids.cend(), [](qint64 id) { return id >= 0; }), 1)
        << "a server took a text after it died";
    QFile transcript(m_dir.filePath(QStringLiteral("t.txt")));
    ASSERT_TRUE(transcript.open(QIODevice::ReadOnly));
    // Each text handed over after the server died appears once, in order.
    EXPECT_EQ(QString::fromUtf8(transcript.readAll()), QStringLiteral("二\n三\n"));
}

} // namespace

namespace {

TEST_F(SpeechDispatcherLive, AServerThatStopsAnsweringHoldsTheProgramOnlyForTheBound)
{
    m_control->speak(QStringLiteral("あいうえおかきくけこさしすせそ"));
    ASSERT_TRUE(m_starts->wait(SpeechBoundMs));
    ::kill(pid_t(m_server.processId()), SIGSTOP);

    QElapsedTimer keys;
    keys.start();
    m_control->stop();
    ASSERT_TRUE(nextStop());
    // Two texts in a row without a stop; both must land in the fallback's transcript.
    m_control->speak(QStringLiteral("二"));
    m_control->speak(QStringLiteral("三"));
    ASSERT_TRUE(nextStop());
    const qint64 held = keys.elapsed();
    ::kill(pid_t(m_server.processId()), SIGCONT);
    std::printf("held %lld ms by a server that stopped answering\n", static_cast<long long>(held));
    EXPECT_LT(held, 15000); // the cancel, then the new connection, each bounded
    EXPECT_EQ(m_fallbacks, 1);
    QFile transcript(m_dir.filePath(QStringLiteral("t.txt")));
    ASSERT_TRUE(transcript.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(transcript.readAll()), QStringLiteral("二\n三\n"));
}

} // namespace
