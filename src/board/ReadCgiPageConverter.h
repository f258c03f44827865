#pragma once

#include <QString>
#include <QStringView>

// Turns a thread's read.cgi page (the HTML a 5ch-style server shows readers) into the lines of
// its thread file, so that it converts into the same records as the file would. Known forms:
// the old "<dl>" page, the "<div class="post">" pages (with a "number" or a "postid" span), the
// "<article>" page and the past-log page. A message missing from the page (a gap in the
// numbering) becomes a deleted one, so message N stays line N.
class ReadCgiPageConverter
{
public:
    // Numbers above this are not messages (a page cannot make the thread longer than a log can be).
    static constexpr int MaxMessages = 32767;

    // The thread file's lines ("name<>mail<>date ID:x<>body<>", each ended by a line feed);
    // empty for a page of no known form or without messages.
    static QString toDat(QStringView page);
};
