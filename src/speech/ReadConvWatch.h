#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class ReadConv;
class Speech;

// Reloads the reading conversions when readconv.txt changes while the program runs, and says so.
// The main timer calls tick() every 100 ms; every 30th tick reads the file's modification time
// (nothing else). The first look only notes the time, so nothing is said at start-up.
class ReadConvWatch
{
public:
    static constexpr int TicksPerCheck = 30;
    static const QString Notice; // "読み替え登録更新しました"

    // fileTime gives the modification time of path, invalid while the file is missing.
    ReadConvWatch(ReadConv &readconv, Speech &speech, QString path,
        std::function<QDateTime(const QString &)> fileTime = modificationTime);

    void tick();

    static QDateTime modificationTime(const QString &path);

private:
    ReadConv &m_readconv;
    Speech &m_speech;
    QString m_path;
    std::function<QDateTime(const QString &)> m_fileTime;
    QDateTime m_readconv_date; // last time seen; invalid before the first look or while never present
    bool m_looked = false;
    int readconv_ticks = 0;
};
