#pragma once

#include "post/PostForm.h"
#include "post/PostLimits.h"

#include <QDateTime>
#include <QString>
#include <functional>

class ConfigStore;
class Poster;
class Speech;

// What the write dialog says and does, without its widgets: focus speech, the voice check, the
// posting notice due once a day, the post and its result. The dialog forwards its events here
// and runs tick() from its 300 ms timer while timerWanted() is true.
class WriteSession {
public:
    enum class Field { Title, Name, Mail, Body, PostButton, CheckButton };
    enum class State { NoticeDue, Ready, Result }; // 0, 1, 2
    enum class Tick { Continue, Stop, Close };

    struct Texts {
        QString title;
        QString name;
        QString mail;
        QString body;
    };

    static const QString LastWriteKey; // "Config/LastWriteDate"
    static const QString DateFormat;   // how it is stored: "yyyy/MM/dd HH:mm:ss"
    static const QString Notice;       // the notice on posting, as one text
    static const QString EmptyBody;
    static const QString EmptyTitle;

    using Now = std::function<QDateTime()>;

    // speechDone: whether the engine has finished speaking (after pending events ran).
    WriteSession(Speech &speech, ConfigStore &config, Poster &poster, Now now,
        std::function<bool()> speechDone, std::function<void()> processEvents);

    void open(const QString &url, bool machi, bool newThread);
    // The board's limits, warned of in the voice check.
    void setLimits(const PostLimits &limits) { m_limits = limits; }
    bool isNewThread() const { return m_suretate; }
    QString url() const { return m_url; }
    QString caption() const; // "スレ立てダイアログ" / "書き込みダイアログ"
    QString postCaption() const; // "スレ立て(&W)" / "書き込み(&W)"

    // Speaks what a control says when it gets the focus; returns it.
    QString focus(Field field, const QString &text);
    // Speaks every field; returns what was spoken.
    QString voiceCheck(const Texts &texts);
    // The post button: true when the timer must start. A refusal moves the focus to the empty
    // box (through moveFocus) and then says why.
    bool pressPost(const Texts &texts, const std::function<void(Field)> &moveFocus);
    // One timer step; runs the post in state Ready (re-entered calls during it do nothing).
    Tick tick(const Texts &texts);

    State state() const { return m_state; }
    bool posted() const { return m_posted; }
    QString lastSpoken() const { return m_speak_text; }

private:
    QDateTime lastWrite() const;
    void speak(const QString &text);

    Speech &m_speech;
    ConfigStore &m_config;
    Poster &m_poster;
    Now m_now;
    std::function<bool()> m_speechDone;
    std::function<void()> m_processEvents;
    QString m_url;
    bool m_machibbs = false;
    bool m_suretate = true;
    State m_state = State::NoticeDue;
    QString m_speak_text;
    bool m_prefix_said = false;
    bool m_posted = false;
    bool m_posting = false;
    PostLimits m_limits;
};
