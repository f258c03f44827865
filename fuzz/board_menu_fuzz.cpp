// The board-menu parser on arbitrary pages, decoded the way a download is; a parsed list must
// answer every lookup consistently.
#include "base/ConfigStore.h"
#include "board/BoardList.h"
#include "board/PageDecoder.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

namespace
{

// One settings file and working folder for the whole run; the parser never writes either.
struct Environment {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("talvoro.conf")), QSettings::IniFormat };
    ConfigStore config { settings };
};

Environment &environment()
{
    static Environment *env = new Environment; // lives until the fuzzer exits
    return *env;
}

void checkLookups(const BoardList &list)
{
    const int categories = list.getCategoryNum();
    check(list.getCategories().size() == categories + 1);
    int total = 0;
    for (int c = 1; c <= categories; ++c) {
        const int boards = list.getBoardNum(c);
        check(boards >= 0);
        check(list.getBoardNames(c).size() == boards + 1);
        total += boards;
    }
    check(total == list.getAllBoardNum());
    for (int t = 1; t <= total; ++t) {
        const int c = list.getCategoryIdx(t);
        const int b = list.getBoardIdx(t);
        check(c >= 1 && c <= categories);
        check(b >= 1 && b <= list.getBoardNum(c));
        check(list.getBoardNames(c).at(b) == list.getBoardName(c, b));
        list.getBoardUrl(c, b);
        list.getCategoryBoard(t);
    }
    // Numbers out of range give empty answers.
    for (int idx : { -1, 0, total + 1 }) {
        check(list.getCategoryIdx(idx) == 0 && list.getBoardIdx(idx) == 0);
        check(list.getCategoryBoard(idx).isEmpty());
    }
    check(list.getCategory(0).isEmpty() && list.getCategory(categories + 1).isEmpty());
    check(list.getBoardName(categories + 1, 1).isEmpty() && list.getBoardName(1, 0).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    BoardList list(env.config, env.dir.path());
    const QString page
        = PageDecoder::decodePage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (list.parseBoardMenu(page))
        checkLookups(list);
    else
        check(list.getCategoryNum() == 0 && list.getAllBoardNum() == 0);
    return 0;
}
