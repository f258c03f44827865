#pragma once

#include "post/PostForm.h"

// まちＢＢＳ: posts go to /bbs/write.cgi with its own field names; a reply's thread address
// is the read.pl form.
class MachiPostForm final : public PostForm {
protected:
    bool reply(const PostInput &input, PostRequest &out, QString &failure) const override;
    bool newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const override;
};
