#include "support/SpeechdLog.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// "[Wed Dec 16 03:55:18 2026 : 598308] speechd:     16:DATA:|SPEAK"
const QRegularExpression EntryPattern(QStringLiteral(R"(^\[[^\]]*\] speechd:\s+(\d+):(DATA|REPLY):\|(.*)$)"),
                                      QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression MarkPattern(QStringLiteral("<[^>]*>"));
// A received line is logged with its CR LF, then "| (length)".
const QRegularExpression LengthSuffix(QStringLiteral(R"(\r?\n\| \(\d+\)$)"));

QString plainText(QString ssml)
{
    ssml.remove(MarkPattern);
    ssml.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    ssml.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    ssml.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return ssml.trimmed();
}

struct Client {
    QString name;
    bool speaking = false; // between SPEAK and "."
    QStringList lines;
    QHash<QString, int> queued; // message id -> entry at which it was queued
    int lastCancel = -1;        // entry of this client's last CANCEL or STOP
};
} // namespace

SpeechdLog SpeechdLog::parse(const QString &log)
{
    // One entry is a line with a time stamp and the lines without one that follow it.
    QStringList entries;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')) || entries.isEmpty())
            entries << line;
        else
            entries.last() += QLatin1Char('\n') + line;
    }

    SpeechdLog result;
    QHash<int, Client> clients;
    int lastCancelFd = -1;
    for (const QString &entry : entries) {
        const QRegularExpressionMatch m = EntryPattern.match(entry);
        if (!m.hasMatch())
            continue;
        ++result.entries;
        const int fd = m.captured(1).toInt();
        QString payload = m.captured(3);
        payload.remove(LengthSuffix);
        if (payload.endsWith(QLatin1Char('\r')))
            payload.chop(1);
        Client &client = clients[fd];
        if (m.captured(2) == QLatin1String("REPLY")) {
            const QString id = payload.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('-'), 1).trimmed();
            if (payload.startsWith(QLatin1String("225-"))) {
                client.queued.insert(id, result.entries);
            } else if (payload.startsWith(QLatin1String("703-")) && lastCancelFd >= 0 && lastCancelFd != fd) {
                // A message of this client was cancelled. Its own CANCEL after the message was
                // queued may be answered late, after another client's: only otherwise is it a cut.
                const bool ownCancel = client.lastCancel >= 0 && client.lastCancel > client.queued.value(id, -1);
                if (!ownCancel)
                    result.cuts << Cut{client.name, clients.value(lastCancelFd).name, result.entries};
            }
            continue;
        }
        if (client.speaking) {
            if (payload == QLatin1String(".")) {
                client.speaking = false;
                result.spoken << Utterance{client.name, plainText(client.lines.join(QLatin1Char('\n'))), result.entries};
            } else {
                client.lines << payload;
            }
            continue;
        }
        const QString command = payload.section(QLatin1Char(' '), 0, 0).toUpper();
        if (payload.startsWith(QLatin1String("SET SELF CLIENT_NAME "), Qt::CaseInsensitive)) {
            client = Client();
            client.name = payload.section(QLatin1Char(' '), 3).remove(QLatin1Char('"'));
        } else if (command == QLatin1String("SPEAK")) {
            client.speaking = true;
            client.lines.clear();
        } else if (command == QLatin1String("CANCEL") || command == QLatin1String("STOP")) {
            lastCancelFd = fd;
            client.lastCancel = result.entries;
            result.cancels << Cancel{client.name, payload.section(QLatin1Char(' '), 1).toLower(), result.entries};
        }
    }
    return result;
}
