/*
 * Speaks and posts for the write dialog without touching widgets. open resets the per-dialog
 * state, and focus and voiceCheck only speak. pressPost checks the boxes and decides whether the
 * dialog's timer should run. tick then moves the state from NoticeDue (speak the notice) to Ready
 * (post through Poster) to Result (wait for the result's speech). The stored time of the last
 * write lets a post less than a day after it skip the notice.
 */
#include "post/WriteSession.h"

#include "base/ConfigStore.h"
#include "post/FormEncoder.h"
#include "post/Poster.h"
#include "speech/Speech.h"

const QString WriteSession::LastWriteKey = QStringLiteral("Config/LastWriteDate");
const QString WriteSession::DateFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");
const QString WriteSession::Notice = QStringLiteral(
    "投稿に関する注意事項です、最後まで聞いてください。投稿された内容はコピー、保存、引用、転載等される場合があります。"
    "投稿に関して発生する責任は全て投稿者にきします。話題と無関係な広告の投稿に関して、相応の費用を支払うことを承諾します。"
    "全責任を負うことを承諾して書き込む場合は、もう一度書き込みボタン「Alt+W」を押してください。");
const QString WriteSession::EmptyBody = QStringLiteral("本文が空欄なので書き込めません。");
const QString WriteSession::EmptyTitle = QStringLiteral("タイトルが空欄なので書き込めません。");

WriteSession::WriteSession(Speech &speech, ConfigStore &config, Poster &poster, Now now,
    std::function<bool()> speechDone, std::function<void()> processEvents)
    : m_speech(speech)
    , m_config(config)
    , m_poster(poster)
    , m_now(std::move(now))
    , m_speechDone(std::move(speechDone))
    , m_processEvents(std::move(processEvents))
{
}

void WriteSession::open(const QString &url, bool machi, bool newThread)
{
    m_url = url;
    m_machibbs = machi;
    m_suretate = newThread;
    // Each open starts at NoticeDue, so the notice is due again unless the last write is less than
    // a day old.
    m_state = State::NoticeDue;
    m_prefix_said = false;
    m_posted = false;
}

QString WriteSession::caption() const
{
    return m_suretate ? QStringLiteral("スレ立てダイアログ") : QStringLiteral("書き込みダイアログ");
}

QString WriteSession::postCaption() const
{
    return m_suretate ? QStringLiteral("スレ立て(&W)") : QStringLiteral("書き込み(&W)");
}

void WriteSession::speak(const QString &text)
{
    // The text is kept for lastSpoken.
    m_speak_text = text;
    m_speech.speakText(text);
}

QString WriteSession::focus(Field field, const QString &text)
{
    // The caption goes before the first box that opens the dialog's talk.
    QString prefix;
    // Only the title or the body can carry the caption, whichever first gets the focus after open.
    // Name, mail and the buttons never use it up.
    if ((field == Field::Title || field == Field::Body) && !m_prefix_said) {
        prefix = caption() + QStringLiteral("、");
        m_prefix_said = true;
    }
    QString spoken;
    switch (field) {
    case Field::Title:
        spoken = prefix + QStringLiteral("タイトルのエディット(T)、") + text;
        break;
    case Field::Name:
        spoken = QStringLiteral("名前のエディット(N)、") + text;
        break;
    case Field::Mail:
        spoken = QStringLiteral("メール欄のエディット(M)、") + text;
        break;
    case Field::Body:
        spoken = prefix + QStringLiteral("本文のエディット(E)");
        break;
    case Field::PostButton:
        spoken = m_suretate ? QStringLiteral("スレ立てボタン(W)") : QStringLiteral("書き込みボタン(W)");
        break;
    case Field::CheckButton:
        spoken = QStringLiteral("音声確認ボタン(R)");
        break;
    }
    speak(spoken);
    return spoken;
}

QString WriteSession::voiceCheck(const Texts &texts)
{
    // Stopping speech and running pending events first makes the check start at once instead of
    // after what was being said.
    m_speech.stopSpeak();
    m_processEvents();
    QString text;
    if (m_suretate)
        text += texts.title.isEmpty() ? QStringLiteral("タイトル欄は空欄、") : QStringLiteral("タイトル欄は,") + texts.title + QStringLiteral("、");
    text += texts.name.isEmpty() ? QStringLiteral("名前欄は空欄、") : QStringLiteral("名前欄は,") + texts.name + QStringLiteral("、");
    text += texts.mail.isEmpty() ? QStringLiteral("メール欄は空欄、") : QStringLiteral("メール欄は,") + texts.mail + QStringLiteral("、");
    text += texts.body.isEmpty() ? QStringLiteral("本文は空欄です。") : QStringLiteral("本文は、") + texts.body;
    // Characters the service's code page lacks would arrive as "?": said after the fields.
    const QString title = m_suretate ? texts.title : QString();
    const FormEncoder::Charset charset = PostForm::charsetOf({ m_url, {}, {}, {}, title, m_machibbs });
    const QString lost = FormEncoder::unrepresentable(title + texts.name + texts.mail + texts.body, charset);
    if (!lost.isEmpty()) {
        text += QStringLiteral("。送れない文字があります、") + lost
            + QStringLiteral("、このまま書き込むと、これらの文字は疑問符になります。");
    }
    // Limits the board states, so a post the server would refuse is heard of before sending.
    for (const QString &warning :
        m_limits.warnings(m_suretate ? texts.title : QString(), texts.name, texts.mail, texts.body)) {
        // Each warning starts a new sentence, and "。" is added only when the text does not already
        // end with one.
        if (!text.endsWith(u'。'))
            text += u'。';
        text += warning;
    }
    speak(text);
    return text;
}

QDateTime WriteSession::lastWrite() const
{
    const QDateTime stored = QDateTime::fromString(m_config.value(LastWriteKey), DateFormat);
    // A missing or unreadable stored date counts as two days ago, which is never recent, so the
    // notice applies.
    return stored.isValid() ? stored : m_now().addDays(-2);
}

bool WriteSession::pressPost(const Texts &texts, const std::function<void(Field)> &moveFocus)
{
    m_speech.stopSpeak();
    m_processEvents();
    // The body is checked before the title, so with both empty only the body's refusal is heard.
    if (texts.body.isEmpty()) {
        moveFocus(Field::Body);
        speak(EmptyBody);
        return false;
    }
    if (m_suretate && texts.title.isEmpty()) {
        moveFocus(Field::Title);
        speak(EmptyTitle);
        return false;
    }
    // A press that arrives while tick is inside the post starts nothing.
    if (m_posting)
        return false;
    // Recent means the last write plus one day is still in the future, for example a write at
    // 10:00 yesterday with the time now 09:00.
    const bool recent = lastWrite().addDays(1).secsTo(m_now()) < 0;
    // The post goes ahead when the last write is recent, or when the notice was spoken (Ready) and
    // has finished. Otherwise NoticeDue returns true so the first tick speaks the notice. Ready
    // while still speaking, and Result, start nothing.
    if (recent || (m_state == State::Ready && m_speechDone())) {
        m_state = State::Ready;
        return true;
    }
    return m_state == State::NoticeDue;
}

WriteSession::Tick WriteSession::tick(const Texts &texts)
{
    switch (m_state) {
    case State::NoticeDue:
        speak(Notice);
        m_state = State::Ready;
        // The timer halts after the notice, and a second press is needed to send.
        return Tick::Stop;
    case State::Ready: {
        if (m_posting)
            return Tick::Continue;
        m_posting = true;
        // Stored before sending: a post that fails has still been tried.
        m_config.setValue(LastWriteKey, m_now().toString(DateFormat));
        PostInput input { m_url, texts.name, texts.mail, texts.body, m_suretate ? texts.title : QString(), m_machibbs };
        QString result;
        // Poster fills result with the text to speak in either outcome, and m_posted records
        // whether the post succeeded.
        m_posted = m_poster.post(input, result);
        m_posting = false;
        speak(result);
        m_state = State::Result;
        return Tick::Continue;
    }
    case State::Result:
        // The step stays in Result with the timer running until the result has been heard. It then
        // returns to NoticeDue and closes the dialog only after a successful post.
        if (!m_speechDone())
            return Tick::Continue;
        m_state = State::NoticeDue;
        return m_posted ? Tick::Close : Tick::Stop;
    }
    return Tick::Stop;
}
