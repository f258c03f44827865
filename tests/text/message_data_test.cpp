#include "base/SettingsSource.h"
#include "text/CMessageData.h"

#include <gtest/gtest.h>
#include <QFile>
#include <cstdio>

namespace {
class Settings : public SettingsSource {
public:
    QString aa = "0", quote = "0";
    QString Get_(int idx) const override { return idx == 7 ? aa : idx == 17 ? quote : QStringLiteral("0"); }
};
QString vis(QString s) { s.replace("\r", "\\r"); s.replace("\n", "\\n"); return s; }
}

TEST(Explore, Dump)
{
    QFile f(qEnvironmentVariable("EXPLORE"));
    if (!f.open(QIODevice::ReadOnly)) return;
    const QStringList cases = QString::fromUtf8(f.readAll()).split("\n=====\n");
    for (QString c : cases) {
        Settings s; s.quote = "1";
        QString rh = "読みヘッダ";
        if (c.startsWith("EMPTYRH:")) { c = c.mid(8); rh = ""; }
        c.replace("<br>", "\r\n    ");
        CMessageData m; m.InitInstance(s, c.trimmed(), "ヘッダ", rh);
        std::printf("### %s\n", qPrintable(vis(c.trimmed())));
        for (int i = 1; i <= m.Get_MessageMaxNum(); ++i) {
            qint32 k = i; qint16 lt = -1;
            QString disp = m.Get_OrgMessage(k);
            QString rd = m.Get_Message(i, lt, true);
            MessagePart p = m.Get_Part(i);
            std::printf("  %d [%d,%d] lt=%d top=%d D=\"%s\" R=\"%s\"\n", i, p.start, p.length, lt, p.para_top,
                qPrintable(vis(disp)), qPrintable(vis(rd)));
        }
    }
}

TEST(Explore, Raw)
{
    QFile f(qEnvironmentVariable("EXPLORE_RAW"));
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray b = f.readAll();
    Settings s; s.aa = (b[0] & 1) ? "1" : "0"; s.quote = (b[0] & 2) ? "1" : "0";
    QByteArray rest = b.mid(1);
    QString text = (b[0] & 4) ? QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2) : QString::fromUtf8(rest);
    QStringList fields = text.split(QChar(0x1F));
    QString body = fields.value(0), dh = fields.value(1), rh = fields.size() > 2 ? fields.value(2) : dh;
    CMessageData m; m.InitInstance(s, body, dh, rh);
    std::printf("### B=\"%s\" DH=\"%s\" RH=\"%s\"\n", qPrintable(vis(body)), qPrintable(vis(dh)), qPrintable(vis(rh)));
    for (int i = 1; i <= m.Get_MessageMaxNum(); ++i) {
        qint32 k = i; qint16 lt = -1;
        QString disp = m.Get_OrgMessage(k);
        QString rd = m.Get_Message(i, lt, true);
        MessagePart p = m.Get_Part(i);
        std::printf("  %d [%d,%d] lt=%d top=%d D=\"%s\" R=\"%s\"\n", i, p.start, p.length, lt, p.para_top,
            qPrintable(vis(disp)), qPrintable(vis(rd)));
    }
}
