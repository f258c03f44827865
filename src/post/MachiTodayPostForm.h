#pragma once

#include "post/PostForm.h"

// まちＢＢＳ as it takes posts today: replies to read.cgi threads and new threads both go to
// /bbs/write.cgi, the time a little before the clock's; a post taken is answered by sending the
// poster away from write.cgi (back to the thread).
class MachiTodayPostForm final : public PostForm {
public:
    // How far before now the time field is put.
    static constexpr qint64 TimeLead = 60;

    using PostForm::PostForm;
    bool tookPost(const QString &finalUrl) const override;

protected:
    bool reply(const PostInput &input, PostRequest &out, QString &failure) const override;
    bool newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const override;
};
