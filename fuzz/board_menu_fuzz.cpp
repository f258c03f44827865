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
    const int categories = list.Get_CategoryNum();
    check(list.Get_Categories().size() == categories + 1);
    int total = 0;
    for (int c = 1; c <= categories; ++c) {
        const int boards = list.Get_BoardNum(c);
        check(boards >= 0);
        check(list.Get_BoardNames(c).size() == boards + 1);
        total += boards;
    }
    check(total == list.Get_AllBoardNum());
    for (int t = 1; t <= total; ++t) {
        const int c = list.Get_CategoryIdx(t);
        const int b = list.Get_BoardIdx(t);
        check(c >= 1 && c <= categories);
        check(b >= 1 && b <= list.Get_BoardNum(c));
        check(list.Get_BoardNames(c).at(b) == list.Get_BoardName(c, b));
        list.Get_BoardUrl(c, b);
        list.Get_CategoryBoard(t);
    }
    // Numbers out of range give empty answers.
    for (int idx : { -1, 0, total + 1 }) {
        check(list.Get_CategoryIdx(idx) == 0 && list.Get_BoardIdx(idx) == 0);
        check(list.Get_CategoryBoard(idx).isEmpty());
    }
    check(list.Get_Category(0).isEmpty() && list.Get_Category(categories + 1).isEmpty());
    check(list.Get_BoardName(categories + 1, 1).isEmpty() && list.Get_BoardName(1, 0).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    BoardList list(env.config, env.dir.path());
    const QString page
        = PageDecoder::decodePage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (list.Parse_BoardMenu(page))
        checkLookups(list);
    else
        check(list.Get_CategoryNum() == 0 && list.Get_AllBoardNum() == 0);
    return 0;
}
