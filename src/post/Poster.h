#pragma once

#include "post/PostForm.h"

#include <QString>

class HttpClient;

// Sends one post through the service's form, answers its confirmation pages and judges the
// last answer. Runs on the UI thread; each request waits in the HTTP client's nested loop.
class Poster {
public:
    // Confirmation pages answered in one post before it is given up.
    static constexpr int MaxConfirmations = 3;

    static const QString Written;       // "書き込みました。"
    static const QString NoAnswer;      // the send failed: nothing came back
    static const QString EndlessConfirm; // confirmation pages past the bound

    Poster(HttpClient &http, PostForm::Clock clock);

    // True when the service took the post; result is what to say either way (a bad まちＢＢＳ
    // thread address included).
    bool post(const PostInput &input, QString &result);

private:
    // The request answering a confirmation page: its form's own fields to its own action, the
    // fields it does not repeat kept from the request before; the same request when it has no form.
    static PostRequest nextRound(const PostRequest &sent, const QString &page);

    HttpClient &m_http;
    PostForm::Clock m_clock;
};
