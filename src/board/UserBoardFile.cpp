/*
 * Reads, checks and appends the user's own board list in the working folder. boardAddress turns an
 * http or https address into a normalised board address, or into an empty string when it is
 * refused. parse applies boardAddress and the folder-name check to each tab-separated line and
 * counts the lines it rejects. read decodes the file from CP932 before parsing it. add first
 * checks that the new line reads back unchanged through encoding and parse, then rereads the file
 * to refuse a duplicate address or name, and only then appends the line.
 */
#include "board/UserBoardFile.h"

#include "base/Cp932.h"
#include "base/SafePath.h"
#include "base/TextCompare.h"
#include "base/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

const QString UserBoardFile::FileName = QStringLiteral("userboards.txt");
const QString UserBoardFile::Category = QStringLiteral("追加した板");

namespace
{

// Letters, digits, "." and "-", then an optional ":PORT".
bool isPlainHost(QStringView host)
{
    // The port is whatever follows the first colon, so "host:8080" splits into the name "host" and
    // the port "8080".
    const qsizetype colon = host.indexOf(u':');
    const QStringView name = colon < 0 ? host : host.first(colon);
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.'
            || u == u'-';
        if (!ok)
            return false;
    }
    if (colon < 0)
        return true;
    const QStringView port = host.sliced(colon + 1);
    bool ok = false;
    const int number = port.toInt(&ok);
    // toInt accepts a leading "+" and extra zeros, so the size limit and the "+" check refuse
    // forms such as "+80" or "000080".
    return ok && number >= 1 && number <= 65535 && port.size() <= 5 && !port.startsWith(u'+');
}

} // namespace

QString UserBoardFile::boardAddress(const QString &url)
{
    const QString address = url.trimmed();
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return QString();
    const QString scheme = address.left(schemeEnd).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    const qsizetype hostStart = schemeEnd + 3;
    qsizetype hostEnd = address.indexOf(QLatin1Char('/'), hostStart);
    if (hostEnd < 0)
        hostEnd = address.size();
    if (!isPlainHost(QStringView(address).sliced(hostStart, hostEnd - hostStart)))
        return QString();
    const QString path = address.mid(hostEnd);
    // The path is folder names only: no step up (also written as "%2e"), no query, no blanks.
    for (const QChar c : path) {
        // Refusing "%" outright means an encoded dot can never spell a step up that the segment
        // check below would miss.
        if (c.unicode() <= u' ' || c == u'?' || c == u'#' || c == u'\\' || c == u'%')
            return QString();
    }
    const QStringList segments = path.split(QLatin1Char('/'));
    if (segments.contains(QLatin1String("..")) || segments.contains(QLatin1String(".")))
        return QString();
    // A board has a path: the host alone is a service, no board of it.
    if (!std::any_of(segments.begin(), segments.end(), [](const QString &s) { return !s.isEmpty(); }))
        return QString();
    QString board = scheme + address.mid(schemeEnd);
    if (!board.endsWith(QLatin1Char('/')))
        board += QLatin1Char('/');
    return board;
}

UserBoardFile::Content UserBoardFile::parse(const QString &text)
{
    Content content;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Lines are split on LF and a trailing CR is dropped, so LF and CRLF files read the same.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only a "#" in the first column marks a comment; an indented one is parsed as a board
        // line and is then usually skipped.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString name = fields.value(0).trimmed();
        // A line must have exactly two fields, so a second tab makes it skipped; both the name and
        // the address are trimmed.
        const QString url = fields.size() == 2 ? boardAddress(fields.at(1)) : QString();
        // The name is the board's folder name.
        if (url.isEmpty() || !SafePath::isSafeComponent(name)) {
            ++content.skipped;
            continue;
        }
        content.boards.append(Board { name, url });
    }
    return content;
}

UserBoardFile::Content UserBoardFile::read(const QString &workdir)
{
    // No working folder and an unreadable file both give empty content with a skipped count of 0.
    if (workdir.isEmpty())
        return {};
    QFile file(QDir(workdir).filePath(FileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(Cp932::decode(file.readAll()));
}

QString UserBoardFile::skipNotice(int skipped)
{
    if (skipped <= 0)
        return QString();
    return FileName + QStringLiteral("の、板として読めない") + QString::number(skipped) + QStringLiteral("行を飛ばしました。");
}

UserBoardFile::AddResult UserBoardFile::add(const WorkFolder &work, Board &board)
{
    const QString url = boardAddress(board.url);
    if (url.isEmpty())
        return AddResult::BadAddress;
    // The line as it will be stored, read back as every line of the file is read.
    const QString line = board.name + QLatin1Char('\t') + url;
    // The round trip refuses names that parse would alter, such as one with a tab (three fields)
    // or with surrounding spaces (trimmed).
    const QByteArray bytes = Cp932::encode(line);
    const QList<Board> readBack = parse(Cp932::decode(bytes)).boards;
    if (readBack.size() != 1 || readBack.first().name != board.name || readBack.first().url != url)
        return AddResult::BadName;

    const QString path = QDir(work.path()).filePath(FileName);
    QFile file(path);
    QByteArray before;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return AddResult::WriteFailed;
        before = file.readAll();
        file.close();
    }
    // Addresses are compared exactly, since both sides come from boardAddress; names are compared
    // through TextCompare::equal.
    for (const Board &known : parse(Cp932::decode(before)).boards) {
        if (known.url == url)
            return AddResult::KnownAddress;
        if (TextCompare::equal(known.name, board.name))
            return AddResult::KnownName;
    }
    // A last line the user left without its line end is ended first.
    QByteArray added = before.isEmpty() || before.endsWith('\n') || before.endsWith('\r') ? QByteArray() : QByteArrayLiteral("\r\n");
    added += bytes + QByteArrayLiteral("\r\n");
    if (!work.appendBytes(path, added))
        return AddResult::WriteFailed;
    // board.url is only changed when the line was written.
    board.url = url;
    return AddResult::Added;
}

QString UserBoardFile::suggestedName(const QString &url)
{
    const QStringList segments = boardAddress(url).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Past the scheme and the host.
    return segments.size() > 2 ? segments.last() : QString();
}
