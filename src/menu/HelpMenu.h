#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The help topics of "help.txt": "■" starts a topic, "●" a subtopic; names end at the
// first empty line. Arrays are 1-based in the interface; index 0 is never a topic.
class HelpMenu {
public:
    // Reads "help.txt" from the given path. False when the file does not exist.
    bool Initialize(const QString &path);
    // Parses an already read text (lines joined with "\r\n").
    void Parse(const QString &text);

    int Get_TopNum() const { return m_tops.size(); }
    QStringList Get_Tops() const;        // element 0 is empty; topics 1..N follow
    QString Get_Top(int top_idx) const;  // empty when out of range
    QStringList Get_Subs(int top_idx) const; // element 0 empty; 1..M follow
    QString Get_Text(int top_idx, int sub_idx) const;
    QString Get_MenuHelp(const QString &menu_title) const;
    QString Get_DlgHelp(const QString &dlg_title) const;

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
