#include "board/BoardList.h"

#include "base/ConfigStore.h"
#include "base/LineFile.h"
#include "base/SafePath.h"
#include "base/TextCompare.h"
#include "board/CHttp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

const QString BoardList::DefaultExceptCategory
    = QStringLiteral("おすすめ,特別企画,チャット,運営,ツール類,他のサイト,お絵かき");
const QString BoardList::DefaultExceptBoard = QStringLiteral("電波2ch,TOPページ");
const QString BoardList::DefaultBoardListUrl = QStringLiteral("http://menu.2ch.net/bbsmenu.html");
const QString BoardList::DefaultFallbackUrl = QStringLiteral("http://talvoro.invalid/bbsmenu-url.txt");

namespace
{

const QString KeyExceptCategory = QStringLiteral("Config/ExceptCategory");
const QString KeyExceptBoard = QStringLiteral("Config/ExceptBoard");
const QString KeyBoardListUrl = QStringLiteral("Config/BoardListUrl");
const QString KeyFallbackUrl = QStringLiteral("Config/BoardListFallbackUrl");
const QString BoardListFile = QStringLiteral("board.list");
const QString MenuTitle = QStringLiteral("<TITLE>BBS MENU for 2ch</TITLE>");

// A value that is missing or empty gets its default written back.
QString valueOrDefault(ConfigStore &config, const QString &key, const QString &fallback)
{
    const QString value = config.value(key);
    if (!value.isEmpty())
        return value;
    config.setValue(key, fallback);
    return fallback;
}

// Whether the ASCII tag stands at c[p] (c holds n characters).
template <std::size_t N>
bool tagAt(const char16_t *c, qsizetype n, qsizetype p, const char (&tag)[N])
{
    if (p + qsizetype(N - 1) > n)
        return false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (c[p + qsizetype(i)] != char16_t(tag[i]))
            return false;
    }
    return true;
}

QString asciiLower(const QString &text)
{
    QString lowered(text.size(), Qt::Uninitialized);
    const char16_t *from = reinterpret_cast<const char16_t *>(text.utf16());
    char16_t *to = reinterpret_cast<char16_t *>(lowered.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = from[i] >= u'A' && from[i] <= u'Z' ? char16_t(from[i] + 32) : from[i];
    return lowered;
}

// Exclusion entries in their folded form: a name is left out when its folded form is one of them.
QSet<QString> foldedSet(const QStringList &entries)
{
    QSet<QString> set;
    for (const QString &entry : entries)
        set.insert(TextCompare::fold(entry));
    return set;
}

// A count or category number: plain decimal, not negative.
bool readNumber(const QString &text, int &number)
{
    bool ok = false;
    number = text.trimmed().toInt(&ok);
    return ok && number >= 0;
}

} // namespace

BoardList::BoardList(ConfigStore &config, const QString &workdir)
    : m_config(config)
    , m_workdir(workdir)
{
    readConfig();
}

void BoardList::readConfig()
{
    m_except_category
        = valueOrDefault(m_config, KeyExceptCategory, DefaultExceptCategory).split(QLatin1Char(','));
    m_except_board = valueOrDefault(m_config, KeyExceptBoard, DefaultExceptBoard).split(QLatin1Char(','));
    m_excluded_categories = foldedSet(m_except_category);
    m_excluded_boards = foldedSet(m_except_board);
    m_board_list_url = valueOrDefault(m_config, KeyBoardListUrl, DefaultBoardListUrl);
    m_fallback_url = valueOrDefault(m_config, KeyFallbackUrl, DefaultFallbackUrl);
}

int BoardList::InitInstance(CHttp &http, QString &error_msg, bool &offline)
{
    readConfig();
    if (!m_url_override.isEmpty())
        m_board_list_url = m_url_override;

    if (offline) {
        if (Load_BoardList())
            return 0;
        error_msg = QStringLiteral("インターネットに接続されていません。");
        return -1;
    }

    bool triedFallback = false;
    for (;;) {
        QString location;
        QString nkf;
        const QString page = http.Get2(m_board_list_url, QString(), location, nkf);
        if (page.isEmpty()) {
            offline = true;
            if (Load_BoardList())
                return 0;
            error_msg = QStringLiteral("板リストのダウンロードに失敗しました。");
            return -1;
        }
        if (page.contains(MenuTitle, Qt::CaseInsensitive)) {
            if (!Parse_BoardMenu(page)) {
                error_msg = QStringLiteral(
                    "板リストの読み込みに失敗しました、プログラムのバージョンアップが必要です。");
                return -1;
            }
            Save_BoardList();
            return 1;
        }
        if (triedFallback) {
            error_msg = QStringLiteral("板リストのURLが不正のため終了します、ソフト作者にご連絡ください。");
            return -1;
        }
        // The page moved: the fallback file holds, as its whole text, the current address.
        triedFallback = true;
        QString fallbackLocation;
        QString fallbackNkf;
        m_board_list_url = http.Get2(m_fallback_url, QString(), fallbackLocation, fallbackNkf);
        m_config.setValue(KeyBoardListUrl, m_board_list_url);
    }
}

bool BoardList::Parse_BoardMenu(const QString &page)
{
    // The tags are searched for in a copy with ASCII letters in lower case (same positions),
    // which is how "any case" is meant for these ASCII tags; names are cut from the page itself.
    const QString lowered = asciiLower(page);
    const QStringView text(page);
    const QStringView low(lowered);

    QStringList categories;
    QList<int> counts;
    QList<Board> boards;
    bool inKeptCategory = false;

    // Pieces end at each "<br>" and at each LF CR already in the page (one walk over it).
    const char16_t *c = low.utf16();
    const qsizetype n = low.size();
    qsizetype pos = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        qsizetype separator = 0;
        if (i == n)
            separator = -1;
        else if (c[i] == u'<' && tagAt(c, n, i, "<br>"))
            separator = 4;
        else if (c[i] == u'\n' && i + 1 < n && c[i + 1] == u'\r')
            separator = 2;
        if (separator == 0)
            continue;
        if (!parsePiece(text.mid(pos, i - pos), low.mid(pos, i - pos), categories, counts, boards, inKeptCategory))
            return false;
        if (separator < 0)
            break;
        pos = i + separator;
        i = pos - 1;
    }

    m_categories = categories;
    m_board_counts = counts;
    m_boards = boards;
    return true;
}

bool BoardList::parsePiece(QStringView piece, QStringView low, QStringList &categories, QList<int> &counts,
                           QList<Board> &boards, bool &inKeptCategory) const
{
    static constexpr QStringView target = u" target=_blank>";

    // The first place of each tag, in one walk over the piece's "<".
    qsizetype bOpen = -1, bClose = -1, linkOpen = -1, linkClose = -1, firstGt = -1, targetAt = -1;
    bool httpLink = false;
    const char16_t *c = low.utf16();
    for (qsizetype p = 0; p < low.size(); ++p) {
        if (c[p] == u'>') {
            if (firstGt < 0)
                firstGt = p;
            const qsizetype from = p + 1 - target.size();
            if (targetAt < 0 && from >= 0 && low.sliced(from, target.size()) == target)
                targetAt = from;
            continue;
        }
        if (c[p] != u'<')
            continue;
        const qsizetype n = low.size();
        if (tagAt(c, n, p, "<a href=")) {
            if (linkOpen < 0)
                linkOpen = p;
            httpLink = httpLink || tagAt(c, n, p, "<a href=http:");
        } else if (bOpen < 0 && tagAt(c, n, p, "<b>")) {
            bOpen = p;
        } else if (bClose < 0 && tagAt(c, n, p, "</b>")) {
            bClose = p;
        } else if (linkClose < 0 && tagAt(c, n, p, "</a>")) {
            linkClose = p;
        }
    }

    if (bOpen >= 0) {
        const qsizetype start = bOpen + 3;
        if (bClose < start)
            return false; // no "</b>", or one before the "<b>"
        const QString name = piece.mid(start, bClose - start).toString();
        inKeptCategory = !m_excluded_categories.contains(TextCompare::fold(name));
        if (inKeptCategory) {
            categories.append(name);
            counts.append(0);
        }
        return true;
    }
    if (!inKeptCategory || !httpLink)
        return true;

    const qsizetype s = linkOpen + 8;
    qsizetype t = targetAt;
    qsizetype k = target.size();
    if (t < 0) {
        t = firstGt;
        k = 1;
    }
    const qsizetype e = linkClose;
    if (t < s || e < t + k)
        return false; // the link cannot be cut into address and name
    const QString name = piece.mid(t + k, e - (t + k)).toString();
    if (m_excluded_boards.contains(TextCompare::fold(name)))
        return true;
    ++counts.last();
    boards.append(Board{int(categories.size()), piece.mid(s, t - s).toString(), name});
    return true;
}

bool BoardList::Load_BoardList()
{
    const QString path = QDir(m_workdir).filePath(BoardListFile);
    if (!QFileInfo(path).isFile())
        return false;
    QStringList lines;
    if (!LineFile::readLines(path, lines))
        return false;

    // The first line must be a count; everything after it is read as far as it is readable.
    int categoryCount = 0;
    if (lines.isEmpty() || !readNumber(lines.first(), categoryCount))
        return false;

    QStringList categories;
    QList<Board> boards;
    qsizetype line = 1;
    for (int i = 0; i < categoryCount && line < lines.size(); ++i, ++line)
        categories.append(lines.at(line));

    int boardCount = 0;
    if (categories.size() == categoryCount && line < lines.size() && readNumber(lines.at(line), boardCount)) {
        ++line;
        for (int i = 0; i < boardCount && line < lines.size(); ++i, ++line) {
            // Category number, address, name: only the first two commas separate.
            const QString &entry = lines.at(line);
            const qsizetype c1 = entry.indexOf(QLatin1Char(','));
            const qsizetype c2 = c1 < 0 ? -1 : entry.indexOf(QLatin1Char(','), c1 + 1);
            int category = 0;
            if (c2 < 0 || !readNumber(entry.left(c1), category))
                break; // an unreadable line ends the list
            if (category < 1 || category > categories.size())
                continue; // a board of a category that does not exist
            boards.append(Board { category, entry.mid(c1 + 1, c2 - c1 - 1), entry.mid(c2 + 1) });
        }
    }

    // Lookups rely on the boards of one category following each other in category order.
    std::stable_sort(
        boards.begin(), boards.end(), [](const Board &a, const Board &b) { return a.category < b.category; });
    QList<int> counts(categories.size(), 0);
    for (const Board &board : boards)
        ++counts[board.category - 1];

    m_categories = categories;
    m_board_counts = counts;
    m_boards = boards;
    return true;
}

bool BoardList::Save_BoardList() const
{
    const QLatin1StringView crlf("\r\n");
    QString text;
    text.reserve(64 * (m_categories.size() + m_boards.size() + 2));
    text += QString::number(m_categories.size());
    text += crlf;
    for (const QString &category : m_categories) {
        text += category;
        text += crlf;
    }
    text += QString::number(m_boards.size());
    text += crlf;
    for (const Board &board : m_boards) {
        text += QString::number(board.category);
        text += QLatin1Char(',');
        text += board.url;
        text += QLatin1Char(',');
        text += board.name;
        text += crlf;
    }
    // A copy of the page: the next download makes it again.
    return LineFile::writeText(QDir(m_workdir).filePath(BoardListFile), text, LineFile::Sync::Cached);
}

bool BoardList::Delete_BoardData(int category_idx, int board_idx)
{
    const QString category = Get_Category(category_idx);
    const QString board = Get_BoardName(category_idx, board_idx);
    if (m_workdir.isEmpty() || !SafePath::isSafeComponent(category) || !SafePath::isSafeComponent(board))
        return false;
    const QDir folder(QDir(m_workdir).filePath(category + QLatin1Char('/') + board));
    const QStringList logs = folder.exists()
        ? folder.entryList({ QStringLiteral("*.log") }, QDir::Files | QDir::Hidden | QDir::CaseSensitive)
        : QStringList();
    if (logs.isEmpty())
        return false;
    // True only when every log went, so that "all deleted" is never said of a board that kept one.
    bool all = true;
    for (const QString &name : logs)
        all = QFile::remove(folder.filePath(name)) && all;
    return all;
}

int BoardList::Get_CategoryNum() const
{
    return int(m_categories.size());
}

QString BoardList::Get_Category(int idx) const
{
    if (idx < 1 || idx > m_categories.size())
        return QString();
    return m_categories.at(idx - 1);
}

QStringList BoardList::Get_Categories() const
{
    QStringList items { QString() };
    items.append(m_categories);
    return items;
}

int BoardList::Get_BoardNum(int category_idx) const
{
    if (category_idx < 1 || category_idx > m_board_counts.size())
        return 0;
    return m_board_counts.at(category_idx - 1);
}

int BoardList::boardPos(int category_idx, int idx) const
{
    if (idx < 1)
        return -1;
    int seen = 0;
    for (qsizetype i = 0; i < m_boards.size(); ++i) {
        if (m_boards.at(i).category == category_idx && ++seen == idx)
            return int(i);
    }
    return -1;
}

QString BoardList::Get_BoardName(int category_idx, int idx) const
{
    const int pos = boardPos(category_idx, idx);
    return pos < 0 ? QString() : m_boards.at(pos).name;
}

QString BoardList::Get_BoardUrl(int category_idx, int idx) const
{
    const int pos = boardPos(category_idx, idx);
    return pos < 0 ? QString() : m_boards.at(pos).url;
}

QStringList BoardList::Get_BoardNames(int category_idx) const
{
    QStringList items { QString() };
    for (const Board &board : m_boards) {
        if (board.category == category_idx)
            items.append(board.name);
    }
    return items;
}

int BoardList::Get_AllBoardNum() const
{
    return int(m_boards.size());
}

int BoardList::Get_CategoryIdx(int total_idx) const
{
    if (total_idx < 1 || total_idx > m_boards.size())
        return 0;
    return m_boards.at(total_idx - 1).category;
}

int BoardList::Get_BoardIdx(int total_idx) const
{
    const int category = Get_CategoryIdx(total_idx);
    if (category == 0)
        return 0;
    int idx = total_idx;
    for (int c = 1; c < category; ++c)
        idx -= Get_BoardNum(c);
    return idx;
}

QString BoardList::Get_CategoryBoard(int idx) const
{
    if (idx < 1 || idx > m_boards.size())
        return QString();
    const Board &board = m_boards.at(idx - 1);
    return Get_Category(board.category) + QStringLiteral("：") + board.name;
}
