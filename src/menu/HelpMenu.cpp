/*
 * Parses the help text into topics and answers 1-based lookups over them. parse splits the text on
 * "■" for topics and each topic on "●" for subtopics, taking each name up to the first empty line,
 * and remembers which topics carry the menu-help and dialog-help titles. getMenuHelp and
 * dialogHelp look a name up among those topics' subtopics. Each getter answers an out-of-range
 * index with empty text, or with a list holding only the empty element 0.
 */
#include "menu/HelpMenu.h"

#include "base/LineFile.h"

#include <QFileInfo>

namespace
{

const QString EmptyLine = QStringLiteral("\r\n\r\n");
const QString LineBreak = QStringLiteral("\r\n");

void chopLineBreaks(QString &text)
{
    // Removes trailing "\r\n" pairs, so "a\r\n\r\n" becomes "a"; a lone trailing "\r" or "\n"
    // stays.
    while (text.endsWith(LineBreak))
        text.chop(2);
}

} // namespace

bool HelpMenu::initialize(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    bool ok = false;
    const QString text = LineFile::readText(path, &ok);
    if (!ok)
        return false;
    parse(text);
    return true;
}

void HelpMenu::parse(const QString &text)
{
    // Reset first, so a second parse replaces the earlier topics rather than adding to them.
    m_tops.clear();
    m_menu_help = 0;
    m_dlg_help = 0;

    // Everything before the first "■" is an introduction and is skipped.
    const QStringList pieces = text.split(QStringLiteral("■"));
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        Topic topic;
        const qsizetype end = piece.indexOf(EmptyLine);
        if (end >= 0) {
            topic.title = piece.left(end);
        } else {
            // No empty line after the title: the title runs to the end of the piece.
            topic.title = piece;
            chopLineBreaks(topic.title);
        }

        // The whole piece is split, so element 0 (the title and any text before the first "●") is
        // skipped. For "A\r\n\r\n●x\r\n\r\nbody" the title is "A", the name "x" and the text
        // "\r\nbody".
        const QStringList subPieces = piece.split(QStringLiteral("●"));
        for (qsizetype j = 1; j < subPieces.size(); ++j) {
            const QString &sub = subPieces.at(j);
            const qsizetype p = sub.indexOf(EmptyLine);
            QString name;
            QString body;
            if (p >= 0) {
                name = sub.left(p);
                body = sub.mid(p + 2); // keeps one leading line break
            } else {
                // No empty line after the name: a name without a text.
                name = sub;
            }
            chopLineBreaks(name);
            chopLineBreaks(body);
            topic.subs.append(name);
            topic.texts.append(body);
        }

        m_tops.append(topic);
        // The 1-based number of the topic just appended, the form subText expects.
        const int number = int(m_tops.size());
        // A later topic with the same title wins.
        if (topic.title == QStringLiteral("メニューのヘルプ"))
            m_menu_help = number;
        else if (topic.title == QStringLiteral("ダイアログのヘルプ"))
            m_dlg_help = number;
    }
}

QStringList HelpMenu::getTops() const
{
    // Element 0 is empty so each list position equals its 1-based topic number.
    QStringList tops { QString() };
    for (const Topic &topic : m_tops)
        tops.append(topic.title);
    return tops;
}

QString HelpMenu::getTop(int top_idx) const
{
    if (top_idx < 1 || top_idx > m_tops.size())
        return QString();
    return m_tops.at(top_idx - 1).title;
}

QStringList HelpMenu::getSubs(int top_idx) const
{
    QStringList subs { QString() };
    if (top_idx >= 1 && top_idx <= m_tops.size())
        subs.append(m_tops.at(top_idx - 1).subs);
    return subs;
}

QString HelpMenu::getText(int top_idx, int sub_idx) const
{
    if (top_idx < 1 || top_idx > m_tops.size())
        return QString();
    const Topic &topic = m_tops.at(top_idx - 1);
    if (sub_idx < 1 || sub_idx > topic.texts.size())
        return QString();
    return topic.texts.at(sub_idx - 1);
}

QString HelpMenu::getMenuHelp(const QString &menu_title) const
{
    return subText(m_menu_help, menu_title);
}

QString HelpMenu::dialogHelp(const QString &dlg_title) const
{
    return subText(m_dlg_help, dlg_title);
}

QString HelpMenu::subText(int topic, const QString &name) const
{
    // Also catches 0, the value left when no topic had the menu or dialog help title, and then
    // gives empty text.
    if (topic < 1 || topic > m_tops.size())
        return QString();
    const Topic &t = m_tops.at(topic - 1);
    const qsizetype pos = t.subs.indexOf(name); // exact comparison, first match
    return pos < 0 ? QString() : t.texts.at(pos);
}
