#pragma once

#include "post/PostForm.h"

// Today's 5ch and bbspink: over https, the time of the post is the clock's (a little earlier,
// as the service wants), and the new-thread form needs no board page.
class FiveChPostForm final : public PostForm {
public:
    // How far before now the time field is put: the service refuses a time in its future.
    static constexpr qint64 TimeLead = 45;

    explicit FiveChPostForm(Clock clock);

protected:
    bool reply(const PostInput &input, PostRequest &out, QString &failure) const override;
    bool newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const override;
};
