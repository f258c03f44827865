// The kana reading stage on standard input, for measuring what a kana-only voice is given.
//   talvoro-kana [--words] [--dicdir DIR]
// Reads UTF-8 lines. Writes each line's reading; with --words, one line per word instead
// (part of speech, the word as the line has it, its reading, separated by tabs) and an empty line
// after each input line.
// Exit status 1 when MeCab's dictionary cannot be opened.
#include "speech/KanaReading.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    bool words = false;
    QString dicdir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--words") {
            words = true;
        } else if (arg == "--dicdir" && i + 1 < argc) {
            dicdir = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: talvoro-kana [--words] [--dicdir DIR]\n");
            return 2;
        }
    }
    KanaReading stage([] { return int(KanaReading::Mode::Always); }, dicdir);
    if (!stage.load())
        return 1;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromUtf8(line);
        if (!words) {
            std::printf("%s\n", stage.read(text).toUtf8().constData());
            continue;
        }
        qsizetype at = 0; // MeCab read the line with its letters narrowed: same places, other forms
        for (const KanaReading::Word &w : stage.words(text)) {
            at += w.word.space.size();
            const QStringList fields { w.word.partOfSpeech, text.mid(at, w.word.surface.size()), w.reading };
            at += w.word.surface.size();
            std::printf("%s\n", fields.join(QLatin1Char('\t')).toUtf8().constData());
        }
        std::printf("\n");
    }
    return 0;
}
