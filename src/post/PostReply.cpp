/*
 * Classifies the service's answer to a post and, when the post is refused, builds the sentence the
 * user hears. judge checks, in order: an empty answer, an X-Chx-Error code, a confirmation page
 * recognised by its title or submit button, and an error shown by status, code or error words in a
 * title or bold text. Anything else is success. For an error, errorText picks a reason from bold
 * text, page lines or the title. It then adds the code's plain words and the rest of the page,
 * skipping lines that echo what the user wrote.
 */
#include "post/PostReply.h"

#include "base/Regex.h"

namespace
{

// Matches the error words in ASCII, full-width letters, katakana and half-width katakana. It is
// used both to find the reason and to detect an error page.
const QString ErrorWords = QStringLiteral("(error|[ｅＥ][ｒＲ][ｒＲ][ｏＯ][ｒＲ]|エラー|ｴﾗｰ|規制)");

struct CodeWords {
    const char *code;
    const char16_t *words;
};

// X-Chx-Error codes of today's 5ch in plain words.
const CodeWords KnownCodes[] = {
    { "1930", u"どんぐりの期限が切れました。" },
    { "1931", u"どんぐりを埋めました。芽が出るまで数分待ってから書き込んでください。" },
    { "1932", u"どんぐりシステムへのログインが必要です。" },
    { "1941", u"この板に書き込むにはどんぐりレベルが足りません。" },
    { "E3000", u"クッキーが受け付けられませんでした。" },
    { "E3100", u"クッキーが受け付けられませんでした。" },
    { "E4000", u"書き込みが拒否されました。" },
    { "9801", u"書き込みの間隔が短すぎます。" },
    { "9990", u"書き込みが規制されています。" },
};

QString titleOf(const QString &page)
{
    static const Regex title(QStringLiteral("<title[^>]*>([\\s\\S]*?)</title>"), Regex::IgnoreCase);
    const QList<Regex::Match> m = title.execute(page);
    return m.isEmpty() ? QString() : PostReply::plainText(m.first().groups.value(1)).simplified();
}

// The page's text, one line per line break or block end, trimmed, without empty lines.
QStringList plainLines(const QString &page)
{
    static const Regex breaks(
        QStringLiteral("<(br|hr|/p|/dt|/dd|/dl|/title|/h[1-6]|/div|/li|/tr|/ul)\\b[^>]*>"), Regex::IgnoreCase | Regex::Global);
    static const Regex scripts(QStringLiteral("<(script|style)\\b[\\s\\S]*?</\\1>"), Regex::IgnoreCase | Regex::Global);
    // Scripts and styles are removed first so their code does not become lines. Block-ending tags
    // then become line breaks before the remaining tags are stripped.
    const QString text = PostReply::plainText(breaks.replace(scripts.replace(page, QString()), QStringLiteral("\n")));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString t = line.simplified();
        if (!t.isEmpty())
            lines.append(t);
    }
    return lines;
}

// Whether line repeats the user's own text: one of its lines, alone or after a label ("名前："),
// or a label alone ("内容：") that heads the repeated text.
bool isEcho(const QString &line, const QStringList &own)
{
    if (own.contains(line))
        return true;
    // Both the full-width and the ASCII colon count as label marks.
    for (const QChar colon : { QChar(u'：'), QChar(u':') }) {
        const qsizetype at = line.indexOf(colon);
        const QString rest = at < 0 ? QString() : line.mid(at + 1).trimmed();
        if (at >= 0 && (rest.isEmpty() || own.contains(rest)))
            return true;
    }
    return false;
}

bool endsSentence(const QString &text)
{
    return text.endsWith(u'。') || text.endsWith(u'！') || text.endsWith(u'？') || text.endsWith(u'!')
        || text.endsWith(u'?') || text.endsWith(u'、');
}

void addSentence(QString &out, const QString &text)
{
    // Text already contained in out, even as part of a longer sentence, is not added again.
    if (text.isEmpty() || out.contains(text))
        return;
    // Joins with "、" unless out already ends in sentence punctuation. For example, "エラー" then
    // "書き込みが拒否されました。" gives "エラー、書き込みが拒否されました。".
    if (!out.isEmpty() && !endsSentence(out))
        out += u'、';
    out += text;
}

QString errorText(const QString &page, const QString &code, const QStringList &ownTexts)
{
    static const Regex words(ErrorWords, Regex::IgnoreCase);
    static const Regex bold(QStringLiteral("<b>([\\s\\S]*?)</b>"), Regex::IgnoreCase | Regex::Global);
    const QString title = titleOf(page);
    QStringList own;
    for (const QString &text : ownTexts) {
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString t = line.simplified();
            if (!t.isEmpty())
                own.append(t);
        }
    }
    const QStringList lines = plainLines(page);

    // The reason: the bold error text, else the first line that names an error (a wait error is
    // not bold), else the title.
    QString reason;
    for (const Regex::Match &m : bold.execute(page)) {
        const QString text = PostReply::plainText(m.groups.value(1)).simplified();
        if (words.test(text)) {
            reason = text;
            break;
        }
    }
    // The loop stops at the first qualifying line. Title lines are skipped because the title is
    // the last fallback.
    for (qsizetype i = 0; reason.isEmpty() && i < lines.size(); ++i) {
        if (lines[i] != title && words.test(lines[i]) && !isEcho(lines[i], own))
            reason = lines[i];
    }
    if (reason.isEmpty())
        reason = title;

    QString spoken;
    addSentence(spoken, reason);
    addSentence(spoken, PostReply::codeWords(code));
    // Every remaining line that is not the title, the reason or an echo follows, joined by
    // addSentence, which also drops repeats.
    for (const QString &line : lines) {
        if (line != title && line != reason && !isEcho(line, own))
            addSentence(spoken, line);
    }
    return spoken;
}

} // namespace

QString PostReply::plainText(const QString &html)
{
    static const Regex tags(QStringLiteral("<[^>]+>"), Regex::Global);
    QString text = tags.replace(html, QString());
    // "&amp;" is replaced after "&gt;" and "&lt;", so "&amp;lt;" yields "&lt;" rather than "<".
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.remove(QLatin1String("&reg;"));
    return text;
}

QString PostReply::codeWords(const QString &code)
{
    for (const CodeWords &known : KnownCodes) {
        if (code == QLatin1String(known.code))
            return QString::fromUtf16(known.words);
    }
    return QString();
}

PostReply PostReply::judge(const QString &page, const QByteArray &chxError, int httpStatus, const QStringList &ownTexts)
{
    PostReply reply;
    if (page.trimmed().isEmpty()) {
        reply.m_kind = Kind::NoAnswer;
        return reply;
    }
    // "0000 Confirmation", "E3000 Delete your cookie."
    const QString header = QString::fromLatin1(chxError).trimmed();
    const QString code = header.section(QLatin1Char(' '), 0, 0);
    // "0000" accompanies a confirmation, not a refusal. Any other first word of the header is
    // taken as the error code.
    const bool refused = !code.isEmpty() && code != QLatin1String("0000");
    reply.m_code = refused ? code : QString();

    QString cleaned = page;
    cleaned.remove(QStringLiteral(" 　\t"));
    const QString title = titleOf(cleaned);
    static const Regex checkButton(QStringLiteral("<input\\b[^>]*type=\"?submit\\b[^>]*name=\"?submit\\b"), Regex::IgnoreCase);
    static const Regex checkButtonNameFirst(QStringLiteral("<input\\b[^>]*name=\"?submit\\b[^>]*type=\"?submit\\b"), Regex::IgnoreCase);
    // A refusal code outranks a page that looks like a confirmation, so these checks apply only
    // when no code was refused.
    if (!refused && title.contains(u"確認")) {
        reply.m_kind = Kind::Confirmation;
        return reply;
    }
    // The submit button's type and name attributes may come in either order, so there are two
    // patterns.
    if (!refused && title.contains(u"＠2ch掲示板") && (checkButton.test(cleaned) || checkButtonNameFirst.test(cleaned))) {
        reply.m_kind = Kind::Confirmation;
        return reply;
    }
    // An error word after an opening title or b tag and before a later closing one marks the page
    // as an error.
    static const Regex error(QStringLiteral("(<title>|<b>).*") + ErrorWords + QStringLiteral(".*(</title>|</b>)"), Regex::IgnoreCase);
    // An answer with an error status is no success whatever it says.
    const bool failedStatus = httpStatus >= 400;
    if (refused || failedStatus || error.test(cleaned)) {
        reply.m_kind = Kind::Error;
        reply.m_spoken = errorText(cleaned, reply.m_code, ownTexts);
        // An error with nothing readable is still spoken, as "エラー".
        if (reply.m_spoken.isEmpty())
            reply.m_spoken = QStringLiteral("エラー");
        return reply;
    }
    reply.m_kind = Kind::Success;
    return reply;
}
