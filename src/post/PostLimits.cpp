/*
 * Reads a board's SETTING.TXT into byte and line limits and turns each limit a post exceeds into a
 * spoken Japanese sentence. parse fills only keys with a positive integer value and leaves the
 * rest at 0, which warnings skips. bodyBytes counts a body as the server does, with each line
 * break worth six bytes.
 */
#include "post/PostLimits.h"

#include "base/Cp932.h"
#include "base/LineFile.h"

namespace
{

constexpr int LineBreakBytes = 6; // " <br> "

// "タイトルが長すぎます、10バイトまでのところ、18バイトあります。"
QString tooLong(const QString &what, qsizetype have, int limit, const QString &unit)
{
    return what + QStringLiteral("、") + QString::number(limit) + unit + QStringLiteral("までのところ、")
        + QString::number(have) + unit + QStringLiteral("あります。");
}

} // namespace

PostLimits PostLimits::parse(const QString &settingTxt)
{
    PostLimits limits;
    LineFile::forEachLine(settingTxt, [&](QStringView line) {
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=" and values that are not positive integers are skipped, so the limit
        // stays 0, meaning none.
        if (eq < 0)
            return true;
        const QStringView key = line.left(eq).trimmed();
        bool ok = false;
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
        if (!ok || value <= 0)
            return true;
        if (key == u"BBS_MESSAGE_COUNT")
            limits.messageBytes = value;
        else if (key == u"BBS_LINE_NUMBER")
            limits.messageLines = value * 2;
        else if (key == u"BBS_SUBJECT_COUNT")
            limits.subjectBytes = value;
        else if (key == u"BBS_NAME_COUNT")
            limits.nameBytes = value;
        else if (key == u"BBS_MAIL_COUNT")
            limits.mailBytes = value;
        return true;
    });
    return limits;
}

qsizetype PostLimits::bodyBytes(const QString &body)
{
    // For example, "ab\r\nc" is 3 bytes of text plus one break × 6, which makes 9. The "\r" is
    // dropped and counts nothing.
    const qsizetype breaks = body.count(u'\n');
    QString withoutBreaks = body;
    withoutBreaks.remove(u'\n');
    withoutBreaks.remove(u'\r');
    return Cp932::byteLength(withoutBreaks) + breaks * LineBreakBytes;
}

QStringList PostLimits::warnings(const QString &title, const QString &name, const QString &mail, const QString &body) const
{
    const QString bytes = QStringLiteral("バイト");
    QStringList out;
    if (subjectBytes > 0 && !title.isEmpty() && Cp932::byteLength(title) > subjectBytes)
        out << tooLong(QStringLiteral("タイトルが長すぎます"), Cp932::byteLength(title), subjectBytes, bytes);
    if (nameBytes > 0 && Cp932::byteLength(name) > nameBytes)
        out << tooLong(QStringLiteral("名前が長すぎます"), Cp932::byteLength(name), nameBytes, bytes);
    if (mailBytes > 0 && Cp932::byteLength(mail) > mailBytes)
        out << tooLong(QStringLiteral("メール欄が長すぎます"), Cp932::byteLength(mail), mailBytes, bytes);
    if (messageBytes > 0 && bodyBytes(body) > messageBytes)
        out << tooLong(QStringLiteral("本文が長すぎます"), bodyBytes(body), messageBytes, bytes);
    // An empty body has 0 lines. Otherwise the count is breaks + 1, so "a\nb" has 2 lines.
    const qsizetype lines = body.isEmpty() ? 0 : body.count(u'\n') + 1;
    if (messageLines > 0 && lines > messageLines)
        out << tooLong(QStringLiteral("本文の行が多すぎます"), lines, messageLines, QStringLiteral("行"));
    return out;
}
