#include "platform/LibspeechdClient.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QLocalSocket>
#include <QMutex>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <array>
#include <csignal>
#include <mutex>
#include <libspeechd.h>
#include <utility>

#include "platform/SpeechDispatcherProbe.h"

Q_LOGGING_CATEGORY(lcLibspeechd, "talvoro.libspeechd", QtWarningMsg)

namespace {

// libspeechd's callbacks carry neither user data nor the connection: each open connection gets
// a slot of its own, and a callback function that knows its slot. A slot of a connection left
// open (its server stopped answering) is never used again: its events may still come.
constexpr int SlotCount = 16;

struct Registry {
    QMutex mutex;
    SpeechDispatcherClient::EventHandler handlers[SlotCount];
    bool used[SlotCount] = {};
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Runs on libspeechd's reader thread.
void deliverEvent(int slot, size_t messageId, SpeechDispatcherClient::Event event)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    if (r.handlers[slot])
        r.handlers[slot](event, messageId);
}

void deliver(int slot, size_t messageId, SPDNotificationType type)
{
    SpeechDispatcherClient::Event event;
    switch (type) {
    case SPD_EVENT_BEGIN:
        event = SpeechDispatcherClient::Event::Begin;
        break;
    case SPD_EVENT_END:
        event = SpeechDispatcherClient::Event::End;
        break;
    case SPD_EVENT_CANCEL:
        event = SpeechDispatcherClient::Event::Cancel;
        break;
    default:
        return;
    }
    deliverEvent(slot, messageId, event);
}

template <int Slot>
void onEvent(size_t messageId, size_t, SPDNotificationType type)
{
    deliver(Slot, messageId, type);
}

// Each text ends in this index mark: it is reached with the text's last sound.
constexpr char LastSoundMark[] = "talvoro-last-sound";

template <int Slot>
void onMark(size_t messageId, size_t, SPDNotificationType type, char *mark)
{
    if (type == SPD_EVENT_INDEX_MARK && mark && qstrcmp(mark, LastSoundMark) == 0)
        deliverEvent(Slot, messageId, SpeechDispatcherClient::Event::LastSound);
}

template <int... Slots>
constexpr std::array<SPDCallback, sizeof...(Slots)> callbacks(std::integer_sequence<int, Slots...>)
{
    return {&onEvent<Slots>...};
}

template <int... Slots>
constexpr std::array<SPDCallbackIM, sizeof...(Slots)> markCallbacks(std::integer_sequence<int, Slots...>)
{
    return {&onMark<Slots>...};
}

constexpr auto SlotCallbacks = callbacks(std::make_integer_sequence<int, SlotCount>());
constexpr auto SlotMarkCallbacks = markCallbacks(std::make_integer_sequence<int, SlotCount>());


// The longest one request may take before the server is taken as not answering (libspeechd
// itself waits without a limit). A server busy listing voices for someone answers within seconds.
constexpr int RequestBoundMs = 5000;
// The longest a voice list may take (the server sends some 13,000 lines for espeak-ng).
constexpr int ListBoundMs = 20000;

// Sends commands on a connection of its own and reads the reply lines up to the last of the
// last command ("NNN " after the code). libspeechd takes seconds to take such a list apart.
QList<QByteArray> askServer(const QList<QByteArray> &commands)
{
    const SpeechDispatcherProbe::Address address
        = SpeechDispatcherProbe::defaultAddress(QProcessEnvironment::systemEnvironment());
    std::unique_ptr<QIODevice> device;
    if (address.socketPath.isEmpty()) {
        auto *tcp = new QTcpSocket;
        device.reset(tcp);
        tcp->connectToHost(address.host, address.port);
        if (!tcp->waitForConnected(ListBoundMs))
            return {};
    } else {
        auto *local = new QLocalSocket;
        device.reset(local);
        local->connectToServer(address.socketPath);
        if (!local->waitForConnected(ListBoundMs))
            return {};
    }
    for (const QByteArray &command : commands)
        device->write(command + "\r\n");
    QList<QByteArray> lines;
    QElapsedTimer clock;
    clock.start();
    qsizetype replies = 0;
    while (replies < commands.size() && clock.elapsed() < ListBoundMs) {
        while (device->canReadLine()) {
            const QByteArray line = device->readLine().trimmed();
            lines.append(line);
            if (line.size() >= 4 && line[3] == ' ')
                ++replies;
        }
        if (replies < commands.size()) {
            const int left = ListBoundMs - int(clock.elapsed());
            if (left <= 0 || !device->waitForReadyRead(left))
                break;
        }
    }
    device->write("QUIT\r\n");
    return replies == commands.size() ? lines : QList<QByteArray>();
}

} // namespace

struct LibspeechdClient::Connection {
    SPDConnection *spd;
};

LibspeechdClient::LibspeechdClient(const QString &clientName) : m_clientName(clientName.toUtf8()) {}

LibspeechdClient::~LibspeechdClient()
{
    close();
}

template <class Result, class Request>
Result LibspeechdClient::request(Request call, Result failed)
{
    if (!m_connection)
        return failed;
    auto result = std::make_shared<Result>(failed);
    SPDConnection *spd = m_connection->spd;
    if (!m_requests->run([result, spd, call] { *result = call(spd); })) {
        qCWarning(lcLibspeechd) << "speech-dispatcher did not answer within" << RequestBoundMs << "ms";
        return failed;
    }
    return *result;
}

bool LibspeechdClient::open(const EventHandler &handler, QString &error)
{
    // libspeechd writes to its socket without MSG_NOSIGNAL: a server that died would end the
    // whole program by SIGPIPE at the next request. The failed write is seen as an error instead.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });
    close();
    struct Opened {
        SPDConnection *spd = nullptr;
        QString error;
    };
    auto opened = std::make_shared<Opened>();
    const QByteArray name = m_clientName;
    m_requests = std::make_unique<RequestThread>(RequestBoundMs);
    const bool answered = m_requests->run([opened, name] {
        char *reason = nullptr;
        SPDConnectionAddress *address = spd_get_default_address(&reason);
        if (address) {
            opened->spd = spd_open2(name.constData(), "main", nullptr, SPD_MODE_THREADED, address, 0, &reason);
            SPDConnectionAddress__free(address);
        }
        opened->error = QString::fromUtf8(reason ? reason : "speech-dispatcher refused the connection");
        free(reason);
    });
    if (!answered || !opened->spd) {
        // A connection that comes too late is left to itself.
        error = answered ? opened->error : QStringLiteral("speech-dispatcher did not answer");
        return false;
    }
    m_connection = std::make_unique<Connection>(Connection{opened->spd});
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        const bool *unused = std::find(std::begin(r.used), std::end(r.used), false);
        if (unused == std::end(r.used)) {
            lock.unlock();
            error = QStringLiteral("too many speech-dispatcher connections");
            close();
            return false;
        }
        m_slot = int(unused - std::begin(r.used));
        r.used[m_slot] = true;
        r.handlers[m_slot] = handler;
    }
    const SPDCallback callback = SlotCallbacks[m_slot];
    const SPDCallbackIM markCallback = SlotMarkCallbacks[m_slot];
    const bool notified = request(
        [callback, markCallback](SPDConnection *spd) {
            spd->callback_begin = callback;
            spd->callback_end = callback;
            spd->callback_cancel = callback;
            spd->callback_im = markCallback;
            return spd_set_notification_on(spd, SPD_BEGIN) == 0 && spd_set_notification_on(spd, SPD_END) == 0
                && spd_set_notification_on(spd, SPD_CANCEL) == 0;
        },
        false);
    if (!notified) {
        error = QStringLiteral("speech-dispatcher does not report the audio events");
        close();
        return false;
    }
    // Texts go as SSML ending in a mark of their last sound, so that the next text need not wait
    // for the silence after this one. Without it, texts go plain and End alone ends them.
    m_marks = request(
        [](SPDConnection *spd) {
            return spd_set_notification_on(spd, SPD_INDEX_MARKS) == 0 && spd_set_data_mode(spd, SPD_DATA_SSML) == 0;
        },
        false);
    if (!m_marks)
        qCInfo(lcLibspeechd) << "speech-dispatcher takes no SSML marks; texts end with their End event";
    return true;
}

void LibspeechdClient::close()
{
    if (m_connection) {
        // A connection whose server stopped answering is left open: closing it would wait too.
        const bool closed = request(
            [](SPDConnection *spd) {
                spd_close(spd);
                return true;
            },
            false);
        if (m_slot >= 0) {
            Registry &r = registry();
            QMutexLocker lock(&r.mutex);
            r.handlers[m_slot] = nullptr;
            r.used[m_slot] = !closed;
        }
        m_slot = -1;
        m_connection.reset();
    }
    m_requests.reset();
}

qint64 LibspeechdClient::say(const QString &text)
{
    // A NUL would end the text early; the server takes it as plain UTF-8 otherwise.
    QString clean = text;
    clean.replace(QChar(0), QLatin1Char(' '));
    const QByteArray utf8 = m_marks ? ssmlWithLastSoundMark(clean) : clean.toUtf8();
    const int id = request([utf8](SPDConnection *spd) { return spd_say(spd, SPD_MESSAGE, utf8.constData()); }, -1);
    return id < 0 ? -1 : id;
}

QByteArray LibspeechdClient::ssmlWithLastSoundMark(const QString &text)
{
    QString out;
    out.reserve(text.size() + 64);
    out += QLatin1String("<speak>");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    out += QLatin1String("<mark name=\"") + QLatin1String(LastSoundMark) + QLatin1String("\"/></speak>");
    return out.toUtf8();
}

bool LibspeechdClient::cancel()
{
    return request([](SPDConnection *spd) { return spd_cancel(spd) == 0; }, false);
}

bool LibspeechdClient::setRate(int value)
{
    return request([value](SPDConnection *spd) { return spd_set_voice_rate(spd, value) == 0; }, false);
}

bool LibspeechdClient::setPitch(int value)
{
    return request([value](SPDConnection *spd) { return spd_set_voice_pitch(spd, value) == 0; }, false);
}

bool LibspeechdClient::setVolume(int value)
{
    return request([value](SPDConnection *spd) { return spd_set_volume(spd, value) == 0; }, false);
}

QStringList LibspeechdClient::modules()
{
    return request(
        [](SPDConnection *spd) {
            QStringList out;
            char **list = spd_list_modules(spd);
            for (char **p = list; p && *p; ++p)
                out << QString::fromUtf8(*p);
            free_spd_modules(list);
            return out;
        },
        QStringList());
}

bool LibspeechdClient::setModule(const QString &module)
{
    const QByteArray name = module.toUtf8();
    if (!request([name](SPDConnection *spd) { return spd_set_output_module(spd, name.constData()) == 0; }, false))
        return false;
    m_module = module;
    return true;
}

bool LibspeechdClient::setLanguage(const QString &language)
{
    const QByteArray name = language.toUtf8();
    return request([name](SPDConnection *spd) { return spd_set_language(spd, name.constData()) == 0; }, false);
}

bool LibspeechdClient::setVoice(const QString &voice)
{
    const QByteArray name = voice.toUtf8();
    return request(
        [name](SPDConnection *spd) {
            // No synthesis voice: back to a voice type, which the module maps onto its voice for the language.
            if (name.isEmpty())
                return spd_set_voice_type(spd, SPD_MALE1) == 0;
            return spd_set_synthesis_voice(spd, name.constData()) == 0;
        },
        false);
}

QList<SpeechDispatcherClient::Voice> LibspeechdClient::voices()
{
    QList<Voice> out;
    if (!m_connection || m_module.isEmpty())
        return out;
    // Asked on a connection of its own: "249-NAME\tLANGUAGE\tVARIANT" lines, "249 OK" at the end.
    const QList<QByteArray> lines = askServer({"SET SELF CLIENT_NAME \"" + m_clientName + ":voices:list\"",
                                               "SET SELF OUTPUT_MODULE " + m_module.toUtf8(),
                                               "LIST SYNTHESIS_VOICES"});
    for (const QByteArray &line : lines) {
        if (!line.startsWith("249-"))
            continue;
        const QList<QByteArray> fields = line.mid(4).split('\t');
        if (fields.size() >= 2)
            out.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]),
                        QString::fromUtf8(fields.value(2))});
    }
    return out;
}
