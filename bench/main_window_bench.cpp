// The main window over a 1,000-item menu: filling the list (goal at most 2 × filling a
// QListWidget with the same lines) and one key step's display work (selection, counters,
// tree; goal under 2 ms).
#include <QApplication>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include "RatioReporter.h"
#include "base/LineFile.h"
#include "menu/VoiceMenu.h"
#include "shell/Application.h"
#include "shell/MainForm.h"

namespace {

constexpr int Items = 1000;

// The program on a board list of 1,000 categories, in the category menu.
class WindowOnLongMenu {
public:
    WindowOnLongMenu()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QStringList lines{QString::number(Items)};
        for (int i = 1; i <= Items; ++i)
            lines << QStringLiteral("カテゴリー%1 の板の一覧").arg(i);
        lines << QString::number(Items);
        for (int i = 1; i <= Items; ++i)
            lines << QStringLiteral("%1,http://127.0.0.1:1/b%1/,板%1").arg(i);
        LineFile::writeLines(m_work.filePath(QStringLiteral("board.list")), lines);
        AppOptions options = Application::parseArguments(
            {QStringLiteral("talvoro"), QStringLiteral("--workdir"), m_work.path(), QStringLiteral("--speech"),
             QStringLiteral("transcript:") + m_work.filePath(QStringLiteral("speech.txt")) + QStringLiteral(":0"), QStringLiteral("--board-list-url"),
             QStringLiteral("http://127.0.0.1:1/bbsmenu.html")});
        options.onTerminate = [] {};
        app = std::make_unique<Application>(options);
        app->start();
        app->voiceMenu()->jumpCategory();
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_work;

public:
    std::unique_ptr<Application> app;
};

// Made by the first benchmark, ended in main() while the QApplication still exists.
std::unique_ptr<WindowOnLongMenu> s_window;

WindowOnLongMenu &window()
{
    if (!s_window)
        s_window = std::make_unique<WindowOnLongMenu>();
    return *s_window;
}

void updateList(benchmark::State &state)
{
    MainForm &form = *window().app->mainForm();
    for (auto _ : state)
        form.updateList();
    if (form.listLines().size() != Items)
        state.SkipWithError("the menu does not hold 1,000 items");
}
BENCHMARK(updateList)->Unit(benchmark::kMicrosecond);

void fillListWidget(benchmark::State &state)
{
    const QStringList lines = window().app->mainForm()->listLines();
    QListWidget list;
    list.resize(600, 400);
    for (auto _ : state) {
        list.clear();
        for (const QString &line : lines)
            list.addItem(line);
    }
}
BENCHMARK(fillListWidget)->Unit(benchmark::kMicrosecond);

// What the window does for one arrow key (the voice menu's step itself excluded).
void keyStep(benchmark::State &state)
{
    Application &app = *window().app;
    MainForm &form = *app.mainForm();
    VoiceMenu &menu = *app.voiceMenu();
    for (auto _ : state) {
        state.PauseTiming();
        menu.select(1, false);
        const int idx = menu.getIndex();
        state.ResumeTiming();
        form.setListSelection(idx - 1);
        form.updateCounters(idx, menu.getItemNum(), menu.isReadable());
        form.updateTree();
    }
}
BENCHMARK(keyStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int status = runWithRatios(argc, argv, [](const RatioReporter &r) {
        r.printRatio("updateList", "fillListWidget", 2.0);
        r.printTime("keyStep", "a key step in a 1,000-item menu", 1, "us (goal < 2000 us)");
    });
    s_window.reset();
    return status;
}
