#include "board/BoardList.h"

#include "base/ConfigStore.h"
#include "base/LineFile.h"
#include "base/TextCompare.h"
#include "board/CHttp.h"

#include <QDir>
#include <QFileInfo>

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

bool isExcluded(const QStringList &entries, const QString &name)
{
    return std::any_of(entries.cbegin(), entries.cend(),
        [&name](const QString &entry) { return TextCompare::equal(entry, name); });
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
    static const QString br = QStringLiteral("<br>");
    static const QString bOpen = QStringLiteral("<b>");
    static const QString bClose = QStringLiteral("</b>");
    static const QString boardLink = QStringLiteral("<a href=http:");
    static const QString linkOpen = QStringLiteral("<a href=");
    static const QString target = QStringLiteral(" TARGET=_blank>");
    static const QString linkClose = QStringLiteral("</a>");
    constexpr auto ci = Qt::CaseInsensitive;

    QString text = page;
    text.replace(br, QStringLiteral("\n\r"), ci);
    const QStringList pieces = text.split(QStringLiteral("\n\r"));

    QStringList categories;
    QList<int> counts;
    QList<Board> boards;
    bool inKeptCategory = false;

    for (const QString &piece : pieces) {
        const qsizetype headingPos = piece.indexOf(bOpen, 0, ci);
        if (headingPos >= 0) {
            const qsizetype start = headingPos + bOpen.size();
            const qsizetype end = piece.indexOf(bClose, 0, ci);
            if (end < start)
                return false; // no "</b>", or one before the "<b>"
            const QString name = piece.mid(start, end - start);
            inKeptCategory = false;
            if (!isExcluded(m_except_category, name)) {
                categories.append(name);
                counts.append(0);
                inKeptCategory = true;
            }
            continue;
        }
        if (!inKeptCategory || !piece.contains(boardLink, ci))
            continue;

        const qsizetype s = piece.indexOf(linkOpen, 0, ci) + linkOpen.size();
        qsizetype t = piece.indexOf(target, 0, ci);
        qsizetype k = target.size();
        if (t < 0) {
            t = piece.indexOf(QLatin1Char('>'));
            k = 1;
        }
        const qsizetype e = piece.indexOf(linkClose, 0, ci);
        if (t < s || e < t + k)
            return false; // the link cannot be cut into address and name
        const QString name = piece.mid(t + k, e - (t + k));
        if (isExcluded(m_except_board, name))
            continue;
        ++counts.last();
        boards.append(Board { int(categories.size()), piece.mid(s, t - s), name });
    }

    m_categories = categories;
    m_board_counts = counts;
    m_boards = boards;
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
    QStringList lines;
    lines.reserve(m_categories.size() + m_boards.size() + 2);
    lines.append(QString::number(m_categories.size()));
    lines.append(m_categories);
    lines.append(QString::number(m_boards.size()));
    for (const Board &board : m_boards) {
        lines.append(
            QString::number(board.category) + QLatin1Char(',') + board.url + QLatin1Char(',') + board.name);
    }
    return LineFile::writeLines(QDir(m_workdir).filePath(BoardListFile), lines);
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
