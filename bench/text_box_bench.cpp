// The reading dictionaries loaded at start-up, against reading the three files' bytes and decoding
// them (goal: at most 2 x), and one key in a text box holding 1 MB: the speaking logic's work from
// the key event to the text handed to speech (goal: under 2 ms), with the box itself left out.
#include "RatioReporter.h"
#include "base/Cp932.h"
#include "base/SettingsSource.h"
#include "post/ShosaiYomi.h"
#include "post/SpeakTextBox.h"
#include "post/TextBoxPort.h"
#include "post/widgets/TextBoxInfo.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace
{

const QString DataDir = QStringLiteral(TALVORO_SOURCE_DATA);
const char *const Files[] = {"kigou95_b.txt", "kigou95_a.txt", "tankan95.txt"};

// The tables are made once and filled again at each load, as the baseline's buffers are reused
// by the allocator: both run warm. loadDictionariesCold makes new tables each time and so also
// pays the first touch of the 128 KB index and the entry list, as start-up does once.
void loadDictionaries(benchmark::State &state)
{
    ShosaiYomi yomi;
    for (auto _ : state) {
        yomi.load(DataDir);
        benchmark::DoNotOptimize(yomi.entryCount());
    }
}
BENCHMARK(loadDictionaries)->Unit(benchmark::kMillisecond);

void loadDictionariesCold(benchmark::State &state)
{
    for (auto _ : state) {
        ShosaiYomi yomi;
        yomi.load(DataDir);
        benchmark::DoNotOptimize(yomi.entryCount());
    }
}
BENCHMARK(loadDictionariesCold)->Unit(benchmark::kMillisecond);

void readAndDecode(benchmark::State &state)
{
    for (auto _ : state) {
        qsizetype units = 0;
        for (const char *name : Files) {
            QFile file(DataDir + QLatin1Char('/') + QLatin1String(name));
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("dictionary missing");
                return;
            }
            units += Cp932::decode(file.readAll()).size();
        }
        benchmark::DoNotOptimize(units);
    }
}
BENCHMARK(readAndDecode)->Unit(benchmark::kMillisecond);

class Settings : public SettingsSource
{
public:
    QString value(Setting s) const override
    {
        return s == Setting::MoveDetail || s == Setting::SymbolReading ? QStringLiteral("1") : QStringLiteral("0");
    }
};

class NullVoice : public TextBoxVoice
{
public:
    void speak(const QString &text) override { chars += text.size(); }
    void stop() override {}
    qsizetype chars = 0;
};

class NullClipboard : public TextClipboard
{
public:
    QString text() const override { return {}; }
    void setText(const QString &) override {}
};

// 1 MB of lines as people write them, or of 100,000-character lines.
QString megabyte(int lineLength)
{
    const QString sentence = QStringLiteral("今日は「いい天気」なので、散歩に行ってきました。ABC 123! ");
    QString text;
    while (text.size() < 1000000) {
        QString line;
        while (line.size() < lineLength)
            line += sentence;
        text += line.left(lineLength) + QLatin1Char('\n');
    }
    return text;
}

// The keys a user presses most, each at the middle of the text: Left, Right, Down, Backspace,
// Delete and a typed letter; the time is per key (its down and up together).
void keyIn1MB(benchmark::State &state, int lineLength)
{
    ShosaiYomi yomi;
    yomi.load(DataDir);
    Settings settings;
    NullVoice voice;
    NullClipboard clipboard;
    SpeakTextBox speak(yomi, settings, [](Setting, const QString &) {}, voice, clipboard);
    QPlainTextEdit box;
    box.setPlainText(megabyte(lineLength));
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(box.document()->characterCount() / 2);
    box.setTextCursor(cursor);
    TextBoxInfo info(&box);
    speak.attach(info, false);
    const TextBoxKey keys[] = {{Qt::Key_Left, {}, {}},      {Qt::Key_Right, {}, {}}, {Qt::Key_Down, {}, {}},
                               {Qt::Key_Backspace, {}, {}}, {Qt::Key_Delete, {}, {}}, {Qt::Key_A, {}, QStringLiteral("a")}};
    for (auto _ : state) {
        for (const TextBoxKey &k : keys) {
            speak.keyDown(k);
            speak.keyUp(k);
        }
    }
    benchmark::DoNotOptimize(voice.chars);
}

void keyIn1MBShortLines(benchmark::State &state)
{
    keyIn1MB(state, 40);
}
BENCHMARK(keyIn1MBShortLines)->Unit(benchmark::kMillisecond);

void keyIn1MBLongLines(benchmark::State &state)
{
    keyIn1MB(state, 100000);
}
BENCHMARK(keyIn1MBLongLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        r.printRatio("loadDictionaries", "readAndDecode", 2.0);
        r.printTime("loadDictionariesCold", "loading with new tables", 2, "ms (reported)");
        for (const char *name : {"keyIn1MBShortLines", "keyIn1MBLongLines"}) {
            if (const auto t = r.timeOf(name))
                std::printf("%s: %.3f ms per key (goal < 2 ms)\n", name, *t / 6.0);
        }
    });
}
