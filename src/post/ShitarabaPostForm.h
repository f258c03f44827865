#pragma once

#include "post/PostForm.h"

// したらば: posts go to the board's write.cgi (the thread's key or "new" after it) in EUC-JP,
// the board named by its two parts, the time a little before the clock's.
class ShitarabaPostForm final : public PostForm {
public:
    // How far before now the time field is put.
    static constexpr qint64 TimeLead = 60;

    using PostForm::PostForm;
    FormEncoder::Charset charset() const override { return FormEncoder::Charset::EucJp; }

protected:
    bool reply(const PostInput &input, PostRequest &out, QString &failure) const override;
    bool newThread(const PostInput &input, HttpClient &http, PostRequest &out, QString &failure) const override;

private:
    // The fields every post carries: DIR, BBS and what follows from the board; false when
    // board is not "DIR/NUMBER".
    static bool boardFields(const QString &board, QList<FormField> &fields);
};
