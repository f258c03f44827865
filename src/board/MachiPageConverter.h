#pragma once

#include "board/MessageRecord.h"

#include <QList>
#include <QStringView>

#include <optional>

// Turns a まちＢＢＳ read.pl thread page into its message records. The page holds one
// "<dt>N 名前：<b>name</b></font> 投稿日：date ID:xxxxxxxx [ host ]<dd> body <br><br>" piece a
// message (with a mail, "<a href="mailto:MAIL"><b>name</b></a>"); numbers missing from the page
// are deleted messages, every field "あぼーん", so message N stays record N.
class MachiPageConverter
{
public:
    // Messages beyond this are not converted (the thread could not be logged).
    static constexpr int MaxMessages = 32767;

    // The records (none for a page without "<dt>", such as an error page); nothing (nullopt)
    // when a piece cannot be cut: no number before its first space, no end tag after the name,
    // no "：" after it, no "<dd>", no "<br><br>" after the "<dd>", or a link without "</a>".
    // Bodies keep the page's character references, as every record does.
    static std::optional<QList<MessageRecord>> convert(QStringView page);
};
