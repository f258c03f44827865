#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The help topics of "help.txt": "■" starts a topic, "●" a subtopic; names end at the
// first empty line. Arrays are 1-based in the interface; index 0 is never a topic.
class HelpMenu {
public:
    // Reads "help.txt" from the given path. False when the file does not exist.
    bool initialize(const QString &path);
    // Parses an already read text (lines joined with "\r\n").
    void parse(const QString &text);

    int getTopNum() const { return m_tops.size(); }
    QStringList getTops() const;        // element 0 is empty; topics 1..N follow
    QString getTop(int top_idx) const;  // empty when out of range
    QStringList getSubs(int top_idx) const; // element 0 empty; 1..M follow
    QString getText(int top_idx, int sub_idx) const;
    QString getMenuHelp(const QString &menu_title) const;
    QString dialogHelp(const QString &dlg_title) const;

private:
    struct Topic {
        QString title;
        QStringList subs;
        QStringList texts;
    };
    QString subText(int topic, const QString &name) const;
    QList<Topic> m_tops;  // 0-based storage
    int m_menu_help = 0;  // 1-based, 0 = none
    int m_dlg_help = 0;
};
