#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a service's answer to a post means, and what the user hears of it.
class PostReply {
public:
    enum class Kind {
        NoAnswer,     // nothing came back: the send failed
        Confirmation, // a confirmation or check page: answer its form (or send again)
        Error,        // the service refused the post
        Success,
    };

    // page: the answer as text; chxError: its X-Chx-Error header (empty when none); httpStatus:
    // 0 when unknown; ownTexts: what the user wrote (name, mail, body), not read back from an
    // error page that repeats it.
    static PostReply judge(const QString &page, const QByteArray &chxError, int httpStatus,
        const QStringList &ownTexts);

    // The page's text without tags and with the usual references replaced, as a whole.
    static QString plainText(const QString &html);
    // The plain words for an X-Chx-Error code; empty for a code not known here.
    static QString codeWords(const QString &code);

    Kind kind() const { return m_kind; }
    // The error's code ("E3000"); empty without an X-Chx-Error header.
    QString code() const { return m_code; }
    // Error: the reason first, then the rest of the page without the user's own text.
    QString spoken() const { return m_spoken; }

private:
    Kind m_kind = Kind::NoAnswer;
    QString m_code;
    QString m_spoken;
};
