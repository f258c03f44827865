#pragma once

#include <QString>
#include <QStringList>

// The limits a board's SETTING.TXT states for a post, checked before sending so the voice check
// can warn; 0 means the board states none.
struct PostLimits {
    int messageBytes = 0; // BBS_MESSAGE_COUNT: the body in code page 932, a line break as " <br> "
    int messageLines = 0; // BBS_LINE_NUMBER × 2, as 2ch-style servers count them
    int subjectBytes = 0; // BBS_SUBJECT_COUNT
    int nameBytes = 0;    // BBS_NAME_COUNT
    int mailBytes = 0;    // BBS_MAIL_COUNT

    static PostLimits parse(const QString &settingTxt);
    // What goes beyond a limit, one sentence each; title is checked only when given.
    QStringList warnings(const QString &title, const QString &name, const QString &mail, const QString &body) const;
    // Bytes a body takes on the server: its code page 932 bytes, each line break as 6.
    static qsizetype bodyBytes(const QString &body);
};
