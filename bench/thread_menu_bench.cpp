// Building the thread menu of a 1,000-thread board: the downloaded subject.txt text parsed,
// "thread.list" rewritten, "thread.idx" read and the menu texts made, against only decoding the
// board's subject.txt bytes. Goal: the menu within 3x of the decoding; the ratio is printed at the end.
#include "RatioReporter.h"
#include "base/Cp932.h"
#include "board/BookmarkList.h"
#include "board/HttpClient.h"
#include "board/PageDecoder.h"
#include "board/ThreadList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

constexpr int ThreadCount = 1000;

// A 2ch subject.txt of 1,000 threads with kanji, kana and symbols in the titles.
QByteArray subjectBytes()
{
    QString text;
    for (int i = 0; i < ThreadCount; ++i) {
        text += QStringLiteral("%1.dat<>【雑談】今日の晩ご飯を報告するスレ、その%2 ★ ｷﾀｰ (%3)\n")
                    .arg(1700000000 + i)
                    .arg(i + 1)
                    .arg((i * 37) % 1001);
    }
    return Cp932::encode(text);
}

// Read positions for one thread in five, as after some reading.
QByteArray indexBytes()
{
    QString text;
    for (int i = 0; i < ThreadCount; i += 5)
        text += QStringLiteral("%1,%2\r\n").arg(1700000000 + i).arg(i % 300);
    return Cp932::encode(text);
}

// The download answers with the subject.txt text, decoded once beforehand.
class SubjectHttp : public HttpClient
{
public:
    explicit SubjectHttp(const QByteArray &bytes)
        : m_text(PageDecoder::decodePage(bytes))
    {
    }
    QString get2(const QString &url, const QString &, QString &location_url, QString &nkf_option) override
    {
        location_url = url;
        nkf_option = QStringLiteral("s");
        return m_text;
    }

private:
    QString m_text;
};

void threadMenu(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("雑談/料理板")));
    QFile index(dir.filePath(QStringLiteral("雑談/料理板/thread.idx")));
    if (!index.open(QIODevice::WriteOnly) || index.write(indexBytes()) < 0) {
        state.SkipWithError("cannot write thread.idx");
        return;
    }
    index.close();
    SubjectHttp http(subjectBytes());
    BookmarkList bookmarks(dir.path());
    bookmarks.initialize();
    ThreadList list(dir.path());
    for (auto _ : state) {
        const bool ok = list.initialize(http, QStringLiteral("http://bbs.example/cook/"),
                                          QStringLiteral("雑談\\料理板"), bookmarks, false);
        QStringList items = list.getThreadNames();
        if (!ok || items.size() != ThreadCount + 1) {
            state.SkipWithError("the thread menu was not built");
            break;
        }
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(threadMenu)->Name("ThreadList_menu")->Unit(benchmark::kMicrosecond);

void decodeSubject(benchmark::State &state)
{
    const QByteArray bytes = subjectBytes();
    for (auto _ : state) {
        QString text = PageDecoder::decodePage(bytes);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(decodeSubject)->Name("PageDecoder_subject")->Unit(benchmark::kMicrosecond);

// Not part of the goal: the parsing alone.
void parseSubject(benchmark::State &state)
{
    const QString text = PageDecoder::decodePage(subjectBytes());
    for (auto _ : state) {
        QList<ThreadEntry> threads = ThreadList::parseSubjectText(text);
        benchmark::DoNotOptimize(threads);
    }
}
BENCHMARK(parseSubject)->Name("ThreadList_parse")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        r.printRatio("ThreadList_menu", "PageDecoder_subject", 3.0);
    });
}
