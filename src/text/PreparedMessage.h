#pragma once

#include "text/MessagePart.h"

#include <QList>
#include <QString>
#include <QStringList>

class SettingsSource;

// One message cut into parts fit to be spoken one after another. Each part has a display text
// (shown and highlighted in the message box) and a reading text (handed to the speech engine);
// links, mail addresses and quotation levels get parts and kinds of their own.
// Part numbers are 1-based; 0 means that no part has been fetched yet.
class PreparedMessage
{
public:
    // Highest quotation level that gets its own markers and line type; deeper quotation marks are
    // still taken out of the reading, their lines read as part of this level.
    static constexpr int MaxQuoteLevel = 99;

    // Clears the object and prepares `message` (a body with CR LF line breaks, or any other ones)
    // behind the headers; `settings` is read for ASCII-art detection and quotation-level
    // announcements and must outlive the prepared message.
    void initialize(const SettingsSource &settings, const QString &message, const QString &disp_header,
        const QString &read_header);
    void clear();

    bool haveMessage() const { return m_index < m_count; }
    qint32 getMessageCurrentNum() const { return m_index; }
    qint32 getMessageMaxNum() const { return m_count; }

    // Moves the current part (to `move`, or by `move`) and returns its reading text; past the last
    // part the index stays on the last one, `kind` is left alone and a notice is returned.
    QString getMessage(qint32 move, PartKind &kind, bool absolute);
    // Display text of part `idx`; -1 stands for the current part and is replaced by its number.
    QString getOrgMessage(qint32 &idx) const;
    // item[k - 1] = display text of part k, for k = 1..getMessageMaxNum().
    void getOrgMessages(QStringList &item) const;
    QString getOrgMessagesText() const;
    void getOrgMessagePos(qint32 &start, qint32 &length) const;

    void setIndex(qint32 idx) { m_index = idx; }
    qint32 getIndex() const { return m_index; }
    void rewindIndex();

    // Nearest link or mail part after (or before) the current part; 0 when there is none.
    qint32 getNextLink(bool back_search) const;
    // Nearest part that begins a paragraph after (or before) the current part; 0 when there is none.
    qint32 getNextParagraph(bool back_search) const;
    qint32 getCurrentLinePos() const;

    // True when setting 7 is "1" and the message holds five ASCII-art characters.
    bool checkAsciiArt(const QString &message) const;

    // The record of part `idx`; an all-zero record outside 1..getMessageMaxNum().
    MessagePart getPart(qint32 idx) const;

private:
    void prepare(const QString &message, const QString &disp_header, const QString &read_header);
    void setWholeMessage(const QString &disp_header, const QString &read_header, const QString &display,
        const QString &reading);
    QString markQuoteLevels(const QString &text) const;
    void analyseParts();
    bool validPart(qint32 idx) const { return idx >= 1 && idx <= m_count; }
    qint32 nextPart(bool back_search, bool (*wanted)(const MessagePart &)) const;

    QStringList m_disp_parts; // element 0 is the empty text before part 1
    QStringList m_read_parts; // element 0 unused
    QList<MessagePart> m_parts; // element 0 stays all zero
    qint32 m_count = 0;
    qint32 m_index = 0;
    QString m_text;
    const SettingsSource *m_settings = nullptr;
};
