#include "board/BoardList.h"

#include "base/ConfigStore.h"
#include "base/Cp932.h"
#include "base/LineFile.h"
#include "base/SafePath.h"
#include "base/TextCompare.h"
#include "base/TextScan.h"
#include "board/BoardService.h"
#include "board/HttpClient.h"
#include "board/MenuPageScanner.h"
#include "board/PageDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <charconv>

const QString BoardList::DefaultExceptCategory
    = QStringLiteral("おすすめ,特別企画,チャット,運営,ツール類,他のサイト,お絵かき");
const QString BoardList::DefaultExceptBoard = QStringLiteral("電波2ch,TOPページ");
const QString BoardList::DefaultBoardListUrl = QStringLiteral("https://menu.5ch.io/bbsmenu.html");
const QString BoardList::DefaultFallbackUrl = QStringLiteral("http://talvoro.invalid/bbsmenu-url.txt");

namespace
{

const QString KeyExceptCategory = QStringLiteral("Config/ExceptCategory");
const QString KeyExceptBoard = QStringLiteral("Config/ExceptBoard");
const QString KeyBoardListUrl = QStringLiteral("Config/BoardListUrl");
const QString KeyFallbackUrl = QStringLiteral("Config/BoardListFallbackUrl");
const QString BoardListFile = QStringLiteral("board.list");
const QString MenuTitle = QStringLiteral("<TITLE>BBS MENU for 2ch</TITLE>");
const QString UnusableMenu = QStringLiteral("板リストのページを読み取れませんでした");
const QString CannotRead = QStringLiteral("板リストの読み込みに失敗しました、プログラムのバージョンアップが必要です。");

// A value that is missing or empty gets its default written back.
// An address the board menu may be fetched from: one http or https address with a host.
bool isMenuAddress(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() < 0x20)
            return false;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString valueOrDefault(ConfigStore &config, const QString &key, const QString &fallback)
{
    const QString value = config.value(key);
    if (!value.isEmpty())
        return value;
    config.setValue(key, fallback);
    return fallback;
}

// Exclusion entries in their folded form: a name is left out when its folded form is one of them.
QStringList foldedList(const QStringList &entries)
{
    QStringList folded;
    for (const QString &entry : entries)
        folded.append(TextCompare::fold(entry));
    return folded;
}

bool isExcluded(QStringView name, const QStringList &folded)
{
    if (TextCompare::foldsToItself(name))
        return folded.contains(name);
    return folded.contains(TextCompare::fold(name.toString()));
}

void appendNumber(QByteArray &out, qsizetype number)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end - digits);
}

// Replaces each control character (U+0000-U+001F, U+007F) in text[at, at + length) by a blank;
// text is copied only when it holds one.
void blankControls(QString &text, qsizetype at, qsizetype length)
{
    const QStringView part = QStringView(text).mid(at, length);
    if (std::none_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return;
    for (qsizetype i = at; i < at + length; ++i) {
        if (text.at(i).unicode() < 0x20 || text.at(i).unicode() == 0x7F)
            text[i] = QLatin1Char(' ');
    }
}

// A count or category number: plain decimal, not negative.
bool readNumber(QStringView text, int &number)
{
    bool ok = false;
    number = text.trimmed().toInt(&ok);
    return ok && number >= 0;
}

} // namespace

BoardList::BoardList(ConfigStore &config, const QString &workdir)
    : m_config(config)
    , m_workdir(workdir)
    , m_work(workdir)
{
    readConfig();
}

void BoardList::readConfig()
{
    m_except_category
        = valueOrDefault(m_config, KeyExceptCategory, DefaultExceptCategory).split(QLatin1Char(','));
    m_except_board = valueOrDefault(m_config, KeyExceptBoard, DefaultExceptBoard).split(QLatin1Char(','));
    m_excluded_categories = foldedList(m_except_category);
    m_excluded_boards = foldedList(m_except_board);
    // A stored address of an old domain is today's from now on.
    const QString stored = valueOrDefault(m_config, KeyBoardListUrl, DefaultBoardListUrl);
    m_board_list_url = BoardService::currentAddress(stored);
    if (m_board_list_url != stored)
        m_config.setValue(KeyBoardListUrl, m_board_list_url);
    m_fallback_url = valueOrDefault(m_config, KeyFallbackUrl, DefaultFallbackUrl);
}

int BoardList::initializeMenu(HttpClient &http, QString &error_msg, bool &offline)
{
    readConfig();
    m_list_stored = true;
    if (!m_url_override.isEmpty())
        m_board_list_url = BoardService::currentAddress(m_url_override);

    if (offline) {
        if (loadBoardList())
            return 0;
        error_msg = QStringLiteral("インターネットに接続されていません。");
        return -1;
    }

    const auto downloadFailed = [&] {
        offline = true;
        if (loadBoardList())
            return 0;
        error_msg = QStringLiteral("板リストのダウンロードに失敗しました。");
        return -1;
    };
    bool triedFallback = false;
    for (;;) {
        QString location;
        QString nkf;
        const QString page = http.get2(m_board_list_url, QString(), location, nkf);
        if (page.isEmpty())
            return downloadFailed();
        if (isMenuPage(page)) {
            // The decoder ends a text at a NUL byte; in the menu a NUL is read as a blank, so
            // that one odd name does not cut off the rest of the page.
            const bool hasNul = http.lastBytes().contains('\0');
            const QString menu = hasNul ? PageDecoder::decodePage(QByteArray(http.lastBytes()).replace('\0', ' ')) : page;
            const bool parsed = parseBoardMenu(menu, location);
            if (parsed && getAllBoardNum() > 0) {
                m_list_stored = saveBoardList();
                return 1;
            }
            // A page cut off or without a single board: the stored list is kept and used.
            if (loadBoardList() && getAllBoardNum() > 0) {
                error_msg = UnusableMenu;
                return 0;
            }
            // A today's page without a single board is not what the service serves: its form
            // changed, or it is another site's page under the same title.
            if (!parsed || m_today_form) {
                setList(QString(), {}, {});
                error_msg = CannotRead;
                return -1;
            }
            // No stored list to fall back on: the empty list is what the service offers.
            parseBoardMenu(menu, location);
            m_list_stored = saveBoardList();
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
        const QString moved = http.get2(m_fallback_url, QString(), fallbackLocation, fallbackNkf).trimmed();
        if (moved.isEmpty())
            return downloadFailed();
        if (!isMenuAddress(moved)) {
            // Anything but a web address (a local file, garbage) is not taken: the stored one stays.
            error_msg = QStringLiteral("板リストのURLが不正のため終了します、ソフト作者にご連絡ください。");
            return -1;
        }
        m_board_list_url = BoardService::currentAddress(moved);
        m_config.setValue(KeyBoardListUrl, m_board_list_url);
    }
}

// The first place of each tag in one piece of the page; -1 where a tag is missing.
struct BoardList::Piece {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype bOpen = -1;
    qsizetype bClose = -1;
    qsizetype linkOpen = -1;
    qsizetype linkClose = -1;
    qsizetype firstGt = -1;
    qsizetype targetAt = -1; // of " target=_blank>"
    bool httpLink = false;
};

bool BoardList::isMenuPage(const QString &page)
{
    QStringView service;
    return page.contains(MenuTitle, Qt::CaseInsensitive) || MenuPageScanner::menuTitle(page, service);
}

bool BoardList::parseBoardMenu(const QString &page, const QString &menu_url)
{
    // The 2000s page ("BBS MENU for 2ch", or untitled) reads as it always did; any other
    // "BBS MENU for …" is in today's form.
    QStringView service;
    m_today_form = !page.contains(MenuTitle, Qt::CaseInsensitive) && MenuPageScanner::menuTitle(page, service);
    if (m_today_form)
        return parseTodayMenu(page, menu_url);
    return parseMenu2000s(page);
}

bool BoardList::parseTodayMenu(const QString &page, const QString &menu_url)
{
    QList<MenuPageScanner::Item> items;
    if (!MenuPageScanner::scan(page, items))
        return false;
    // "//host/board/" takes the scheme the menu came with.
    const QString scheme = menu_url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
        ? QStringLiteral("http:")
        : QStringLiteral("https:");
    QStringList categories;
    QList<Board> boards;
    QString extra; // addresses that are not written out whole in the page
    bool inKeptCategory = false;
    for (const MenuPageScanner::Item &item : std::as_const(items)) {
        const QStringView name = QStringView(page).mid(item.nameAt, item.nameLength);
        if (item.kind == MenuPageScanner::Item::Kind::Heading) {
            inKeptCategory = !isExcluded(name, m_excluded_categories);
            if (inKeptCategory)
                categories.append(name.toString());
            continue;
        }
        if (!inKeptCategory || isExcluded(name, m_excluded_boards))
            continue;
        Board board { int(categories.size()), item.urlAt, item.urlLength, item.nameAt, item.nameLength };
        if (item.schemeRelative) {
            board.urlAt = page.size() + extra.size();
            board.urlLength = scheme.size() + item.urlLength;
            extra += scheme;
            extra += QStringView(page).mid(item.urlAt, item.urlLength);
        }
        boards.append(board);
    }
    setList(extra.isEmpty() ? page : page + extra, categories, boards);
    return true;
}

bool BoardList::parseMenu2000s(const QString &page)
{
    using namespace Qt::StringLiterals;
    // Pieces end at each "<br>" and at each LF CR already in the page. The ASCII tags match in any
    // letter case; names are cut from the page itself. One walk visits only "<", ">" and LF.
    static constexpr QLatin1StringView targetTag(" target=_blank>");

    QStringList categories;
    QList<int> counts;
    QList<Board> boards;
    boards.reserve(page.size() / 64);
    bool inKeptCategory = false;

    const char16_t *c = reinterpret_cast<const char16_t *>(page.utf16());
    const qsizetype n = page.size();
    const auto tagAt = [&page](qsizetype p, QLatin1StringView tag) { return TextScan::startsWithNoCase(page, p, tag); };
    Piece piece;
    for (qsizetype i = TextScan::indexOfAny(page, u'<', u'>', u'\n');; i = TextScan::indexOfAny(page, u'<', u'>', u'\n', i + 1)) {
        if (i < 0)
            i = n;
        qsizetype separator = 0;
        if (i == n) {
            separator = -1;
        } else if (c[i] == u'\n') {
            if (i + 1 < n && c[i + 1] == u'\r')
                separator = 2;
        } else if (c[i] == u'>') {
            if (piece.firstGt < 0)
                piece.firstGt = i;
            if (piece.targetAt < 0 && i + 1 - targetTag.size() >= piece.begin && tagAt(i + 1 - targetTag.size(), targetTag))
                piece.targetAt = i + 1 - targetTag.size();
        } else if (tagAt(i, "<br>"_L1)) {
            separator = 4;
        } else if (tagAt(i, "<a href="_L1)) {
            if (piece.linkOpen < 0)
                piece.linkOpen = i;
            piece.httpLink = piece.httpLink || tagAt(i, "<a href=http:"_L1);
        } else if (piece.bOpen < 0 && tagAt(i, "<b>"_L1)) {
            piece.bOpen = i;
        } else if (piece.bClose < 0 && tagAt(i, "</b>"_L1)) {
            piece.bClose = i;
        } else if (piece.linkClose < 0 && tagAt(i, "</a>"_L1)) {
            piece.linkClose = i;
        }
        if (separator == 0)
            continue;
        piece.end = i;
        if (!parsePiece(page, piece, categories, counts, boards, inKeptCategory))
            return false;
        if (separator < 0)
            break;
        piece = Piece();
        piece.begin = i + separator;
        i = piece.begin - 1;
    }

    setList(page, categories, boards);
    return true;
}

bool BoardList::parsePiece(const QString &page, const Piece &piece, QStringList &categories, QList<int> &counts,
                           QList<Board> &boards, bool &inKeptCategory) const
{
    static constexpr qsizetype targetLength = 15; // " target=_blank>", as in parseBoardMenu

    if (piece.bOpen >= 0) {
        const qsizetype start = piece.bOpen + 3;
        if (piece.bClose < start)
            return false; // no "</b>", or one before the "<b>"
        const QStringView name = QStringView(page).mid(start, piece.bClose - start);
        inKeptCategory = !isExcluded(name, m_excluded_categories);
        if (inKeptCategory) {
            categories.append(name.toString());
            counts.append(0);
        }
        return true;
    }
    if (!inKeptCategory || !piece.httpLink)
        return true;

    const qsizetype s = piece.linkOpen + 8;
    qsizetype t = piece.targetAt;
    qsizetype k = targetLength;
    if (t < 0) {
        t = piece.firstGt;
        k = 1;
    }
    const qsizetype e = piece.linkClose;
    if (t < s || e < t + k)
        return false; // the link cannot be cut into address and name
    const qsizetype nameAt = t + k;
    if (isExcluded(QStringView(page).mid(nameAt, e - nameAt), m_excluded_boards))
        return true;
    ++counts.last();
    boards.append(Board { int(categories.size()), s, t - s, nameAt, e - nameAt });
    return true;
}

void BoardList::setList(const QString &text, const QStringList &categories, const QList<Board> &boards)
{
    m_text = text;
    m_categories = categories;
    m_boards = boards;
    m_user_boards = 0;
    // An address of a service's old domain is kept as today's.
    for (Board &board : m_boards) {
        if (BoardService::isCurrentAddress(urlOf(board)))
            continue;
        const QString current = BoardService::currentAddress(urlOf(board).toString());
        board.urlAt = m_text.size();
        board.urlLength = current.size();
        m_text += current;
    }
    // A name or address is stored on one line of "board.list": control characters become blanks.
    for (QString &category : m_categories)
        blankControls(category, 0, category.size());
    for (const Board &board : std::as_const(m_boards)) {
        blankControls(m_text, board.urlAt, board.urlLength);
        blankControls(m_text, board.nameAt, board.nameLength);
    }
    // Lookups rely on the boards of one category following each other in category order.
    m_board_counts = QList<int>(categories.size(), 0);
    for (const Board &board : boards)
        ++m_board_counts[board.category - 1];
    m_first_board = QList<int>(categories.size(), 0);
    for (qsizetype i = 1; i < m_first_board.size(); ++i)
        m_first_board[i] = m_first_board[i - 1] + m_board_counts[i - 1];
}

bool BoardList::setBoardUrl(int category_idx, int idx, const QString &url)
{
    const int pos = boardPos(category_idx, idx);
    // The user's own boards live in their file, not in "board.list".
    if (pos < 0 || pos >= m_boards.size() - m_user_boards || url.isEmpty() || TextScan::hasAnyOf(url, u',', u'\r', u'\n'))
        return false;
    Board &board = m_boards[pos];
    board.urlAt = m_text.size();
    board.urlLength = url.size();
    m_text += url;
    return saveBoardList();
}

bool BoardList::loadBoardList()
{
    const QString path = QDir(m_workdir).filePath(BoardListFile);
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = Cp932::decode(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return false;

    // Lines as views into text, which the boards' addresses and names are then cut from.
    QList<QStringView> lines;
    LineFile::forEachLine(text, [&lines](QStringView line) {
        lines.append(line);
        return true;
    });

    // The first line must be a count; everything after it is read as far as it is readable.
    int categoryCount = 0;
    if (lines.isEmpty() || !readNumber(lines.first(), categoryCount))
        return false;

    QStringList categories;
    QList<Board> boards;
    qsizetype next = 1;
    for (int i = 0; i < categoryCount && next < lines.size(); ++i, ++next)
        categories.append(lines.at(next).toString());

    int boardCount = 0;
    if (categories.size() == categoryCount && next < lines.size() && readNumber(lines.at(next), boardCount)) {
        ++next;
        for (int i = 0; i < boardCount && next < lines.size(); ++i, ++next) {
            // Category number, address, name: only the first two commas separate.
            const QStringView line = lines.at(next);
            const qsizetype c1 = line.indexOf(u',');
            const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(u',', c1 + 1);
            int category = 0;
            if (c2 < 0 || !readNumber(line.left(c1), category))
                break; // an unreadable line ends the list
            if (category < 1 || category > categories.size())
                continue; // a board of a category that does not exist
            const qsizetype lineAt = line.utf16() - QStringView(text).utf16();
            boards.append(Board { category, lineAt + c1 + 1, c2 - c1 - 1, lineAt + c2 + 1, line.size() - c2 - 1 });
        }
    }

    std::stable_sort(
        boards.begin(), boards.end(), [](const Board &a, const Board &b) { return a.category < b.category; });
    setList(text, categories, boards);
    return true;
}

bool BoardList::saveBoardList() const
{
    // Encoded piece by piece straight into the file's bytes.
    QByteArray bytes;
    bytes.reserve(2 * (m_text.size() + 16 * (m_categories.size() + m_boards.size())));
    // The user's category, the last one, is left out.
    const QStringList categories = m_categories.first(m_categories.size() - (m_user_boards > 0 ? 1 : 0));
    const QList<Board> boards = m_boards.first(m_boards.size() - m_user_boards);
    appendNumber(bytes, categories.size());
    bytes += "\r\n";
    for (const QString &category : categories) {
        Cp932::append(bytes, category);
        bytes += "\r\n";
    }
    appendNumber(bytes, boards.size());
    bytes += "\r\n";
    for (const Board &board : boards) {
        appendNumber(bytes, board.category);
        bytes += ',';
        Cp932::append(bytes, urlOf(board));
        bytes += ',';
        Cp932::append(bytes, nameOf(board));
        bytes += "\r\n";
    }
    // A copy of the page: the next download makes it again.
    return m_work.writeBytes(QDir(m_workdir).filePath(BoardListFile), bytes, LineFile::Sync::Cached);
}

bool BoardList::deleteBoardData(int category_idx, int board_idx)
{
    const QString category = getCategory(category_idx);
    const QString board = getBoardName(category_idx, board_idx);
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
        all = m_work.removeFile(folder.filePath(name)) && all;
    // What was known of the threads' files goes with their logs.
    for (const QString &name : folder.entryList({ QStringLiteral("*.state") }, QDir::Files | QDir::CaseSensitive))
        m_work.removeFile(folder.filePath(name));
    return all;
}

int BoardList::getCategoryNum() const
{
    return int(m_categories.size());
}

QString BoardList::getCategory(int idx) const
{
    if (idx < 1 || idx > m_categories.size())
        return QString();
    return m_categories.at(idx - 1);
}

QStringList BoardList::getCategories() const
{
    QStringList items { QString() };
    items.append(m_categories);
    return items;
}

int BoardList::getBoardNum(int category_idx) const
{
    if (category_idx < 1 || category_idx > m_board_counts.size())
        return 0;
    return m_board_counts.at(category_idx - 1);
}

int BoardList::boardPos(int category_idx, int idx) const
{
    if (idx < 1 || idx > getBoardNum(category_idx))
        return -1;
    return m_first_board.at(category_idx - 1) + idx - 1;
}

QString BoardList::getBoardName(int category_idx, int idx) const
{
    const int pos = boardPos(category_idx, idx);
    return pos < 0 ? QString() : nameOf(m_boards.at(pos)).toString();
}

QString BoardList::getBoardUrl(int category_idx, int idx) const
{
    const int pos = boardPos(category_idx, idx);
    return pos < 0 ? QString() : urlOf(m_boards.at(pos)).toString();
}

QStringList BoardList::getBoardNames(int category_idx) const
{
    QStringList items { QString() };
    for (int idx = 1; idx <= getBoardNum(category_idx); ++idx)
        items.append(nameOf(m_boards.at(boardPos(category_idx, idx))).toString());
    return items;
}

int BoardList::getAllBoardNum() const
{
    return int(m_boards.size());
}

int BoardList::getCategoryIdx(int total_idx) const
{
    if (total_idx < 1 || total_idx > m_boards.size())
        return 0;
    return m_boards.at(total_idx - 1).category;
}

int BoardList::getBoardIdx(int total_idx) const
{
    const int category = getCategoryIdx(total_idx);
    if (category == 0)
        return 0;
    int idx = total_idx;
    for (int c = 1; c < category; ++c)
        idx -= getBoardNum(c);
    return idx;
}

QString BoardList::getCategoryBoard(int idx) const
{
    if (idx < 1 || idx > m_boards.size())
        return QString();
    const Board &board = m_boards.at(idx - 1);
    return getCategory(board.category) + QStringLiteral("：") + nameOf(board).toString();
}
