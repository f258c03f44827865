/*
 * Polls readconv.txt's modification time on a tick count, and when it differs from the one last
 * seen reloads the ReadConv rules and speaks Notice.
 */
#include "speech/ReadConvWatch.h"

#include <QFileInfo>

#include "speech/ReadConv.h"
#include "speech/Speech.h"

const QString ReadConvWatch::Notice = QStringLiteral("読み替え登録更新しました");

ReadConvWatch::ReadConvWatch(ReadConv &readconv, Speech &speech, QString path,
    std::function<QDateTime(const QString &)> fileTime)
    : m_readconv(readconv)
    , m_speech(speech)
    , m_path(std::move(path))
    , m_fileTime(std::move(fileTime))
{
}

void ReadConvWatch::tick()
{
    // The first check comes on the 30th tick, about 3 s at 100 ms ticks.
    if (++readconv_ticks < TicksPerCheck)
        return;
    readconv_ticks = 0;
    const QDateTime time = m_fileTime(m_path);
    if (!m_looked) {
        m_looked = true;
        m_readconv_date = time;
        return;
    }
    // While the file is missing the last time seen is kept, so its return is noticed.
    if (!time.isValid() || time == m_readconv_date)
        return;
    // Any other valid time reloads, an earlier one as well.
    m_readconv_date = time;
    m_readconv.load(m_path);
    m_speech.speakText(Notice);
}

QDateTime ReadConvWatch::modificationTime(const QString &path)
{
    return QFileInfo(path).lastModified();
}
