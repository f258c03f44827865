#pragma once

#include "post/FormEncoder.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class HttpClient;

// What the user posts: a reply to the thread at url (subject empty) or a new thread on the
// board at url.
struct PostInput {
    QString url;
    QString name;
    QString mail;
    QString message;
    QString subject;
    bool machi = false; // the board is listed in a まちＢＢＳ category
};

// One form submission: where, with which referer, the fields in order.
struct PostRequest {
    QString url;
    QString referer;
    QList<FormField> fields;
};

// How a service's posting form is filled: this class is the 2ch-style service (bbs.cgi, the
// thread key as the time of a reply); services that differ override what differs.
class PostForm {
public:
    using Clock = std::function<qint64()>; // seconds since 1970

    // The form of the service input.url belongs to (a thread's for a reply, the board's for a
    // new thread; input.machi: the board is listed as まちＢＢＳ).
    static std::unique_ptr<PostForm> forTarget(const PostInput &input, Clock clock);
    // The code page the form of input's service sends in.
    static FormEncoder::Charset charsetOf(const PostInput &input);
    explicit PostForm(Clock clock = {});
    virtual ~PostForm() = default;

    // The first request of a post; false with failure set (a text to speak, possibly empty:
    // nothing to say) when there is none.
    bool firstRequest(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const;
    virtual FormEncoder::Charset charset() const { return FormEncoder::Charset::Cp932; }
    // Whether an answer that ended at finalUrl took the post whatever its page says (a service
    // that tells success by sending the poster away from its form).
    virtual bool tookPost(const QString &finalUrl) const
    {
        Q_UNUSED(finalUrl);
        return false;
    }

    static const QString BadUrl;       // "内部エラー、URL指定が不正です。"
    static const QString NoBoardPage;  // "板トップページのダウンロードに失敗しました。"
    static const QString NoThreadForm; // "この板ではスレ立てできません"

protected:
    virtual bool reply(const PostInput &input, PostRequest &out, QString &failure) const;
    virtual bool newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const;
    // The "time" value of the board page's form; empty (failure set) when there is none.
    static QString boardTime(const QString &boardUrl, HttpClient &http, const QString &field, QString &failure);
    // scheme://host of a URL's pieces ("http:", "", host, …).
    static QString origin(const QStringList &pieces);
    // The address's "/"-separated pieces, when it has at least `count` of them; else the failure
    // is the bad-address text.
    static bool addressPieces(const QString &url, qsizetype count, QStringList &pieces, QString &failure);
    // The clock less lead seconds: the time field of services that refuse a time in their future.
    QString timeBefore(qint64 lead) const;

    Clock m_clock;
};
