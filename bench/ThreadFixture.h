/*
 * Builds a synthetic thread file in memory, and the pieces a benchmark needs to open it without a
 * network. BytesHttp keeps the bytes it is constructed with and answers every full or partial
 * download with them and a successful 200 result, so a thread fetched through it sees the same
 * file each time. ReadAll answers "0" for every setting.
 */
#pragma once

// A generated 1,000-message thread of the sample kind, and a download that always returns it.

#include <QByteArray>
#include <QString>

#include "base/Cp932.h"
#include "base/SettingsSource.h"
#include "board/HttpClient.h"

constexpr int MessageCount = 1000;

// Shift_JIS thread file of about 500 bytes a message, "鉄道" in every name.
inline QByteArray threadFile()
{
    QString text;
    for (int n = 1; n <= MessageCount; ++n) {
        // Each line's fields are split by "<>": name, mail, date and ID, body, title. For n = 61
        // the mail is empty, the time is 12:01:01, the ID is Ab0061Cd and the anchor points to
        // >>60; only message 1 carries the title.
        text += QStringLiteral(u"名無しさん＠鉄道好き<>%1<>2005/03/17(木) 12:%2:%3 ID:Ab%4Cd<> "
                               u"<a href=\"../test/read.cgi/train/1106000600/%5\" target=\"_blank\">&gt;&gt;%5</a> "
                               u"その路線なら昔よく乗ったよ。朝の快速は混んでたけど、車窓から見える川の景色が好きだった。 <br> "
                               u"&gt; 終点まで行くと駅前に古い食堂があって &amp; そこの定食が安かった <br> "
                               u"今はもう建て替えられたらしいね。写真はこっち http://example.jp/photo/%1.jpg <br> "
                               u"ｷﾀ━━━(ﾟ∀ﾟ)━━━!! 来週また乗りに行く予定。<>%6\n")
                    .arg(n % 3 == 0 ? QStringLiteral("sage") : QString())
                    .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(n, 4, 10, QLatin1Char('0'))
                    .arg(n > 1 ? n - 1 : 1)
                    .arg(n == 1 ? QStringLiteral("鉄道の思い出を語るスレ") : QString());
    }
    return Cp932::encode(text);
}

class BytesHttp : public HttpClient
{
public:
    BytesHttp(const QString &workdir, const QByteArray &bytes)
        : HttpClient(workdir)
        , m_bytes(bytes)
    {
    }
    QByteArray getBinary2(const QString &url, const QString &, QString &location_url) override
    {
        // The reported location is the requested URL, so no redirect is seen.
        location_url = url;
        // Resetting clears fields left from an earlier request before success is set.
        m_result = DownloadResult {};
        m_result.status = DownloadResult::Status::Success;
        m_result.httpStatus = 200;
        return m_bytes;
    }
    // A server that ignores ranges: the whole file every time.
    QByteArray getPart(const QString &url, qint64, const QByteArray &, QString &location_url) override
    {
        return getBinary2(url, QString(), location_url);
    }

private:
    QByteArray m_bytes;
};

class ReadAll : public SettingsSource
{
public:
    QString value(Setting) const override { return QStringLiteral("0"); }
};

