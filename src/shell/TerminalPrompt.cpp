#include "shell/TerminalPrompt.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "shell/TerminalKeys.h"
#include "shell/VirtualKey.h"

using namespace VirtualKey;

TerminalPrompt::TerminalPrompt(TerminalKeys &keys, Say say)
    : m_keys(keys)
    , m_say(std::move(say))
{
}

std::optional<QString> TerminalPrompt::ask(const QString &caption, const QString &comment, const QString &preset)
{
    m_text = preset;
    m_done = false;
    m_cancelled = false;
    m_passOn.clear();
    QEventLoop loop;
    m_keys.setReader([this, &loop](const TerminalKeyStroke &stroke) {
        // Keys typed after the line's end (handed over in the same batch) are the program's.
        if (m_done)
            m_passOn.append(stroke);
        else
            onKey(stroke);
        if (m_done)
            loop.quit();
    });
    m_say(comment.isEmpty() ? caption : caption + QStringLiteral("、") + comment);
    if (!preset.isEmpty())
        m_say(preset);
    // Keys typed together with the one that opened the line are waiting already; a nested
    // loop would not hand them over before something new arrives.
    QCoreApplication::sendPostedEvents(&m_keys, QEvent::MetaCall);
    if (!m_done)
        loop.exec();
    m_keys.setReader({});
    for (const TerminalKeyStroke &stroke : std::as_const(m_passOn))
        m_keys.deliver(stroke);
    if (m_cancelled)
        return std::nullopt;
    return m_text;
}

void TerminalPrompt::onKey(const TerminalKeyStroke &stroke)
{
    if (stroke.vk == 'Q' && stroke.ctrl) {
        m_passOn.append(stroke);
        m_cancelled = m_done = true;
    } else if (stroke.vk == VkEnter) {
        m_done = true;
    } else if (stroke.vk == VkEsc) {
        m_cancelled = m_done = true;
    } else if (stroke.vk == VkBackspace) {
        if (!m_text.isEmpty()) {
            // One character, a surrogate pair included.
            const qsizetype n = m_text.size() >= 2 && m_text.back().isLowSurrogate() ? 2 : 1;
            const QString removed = m_text.right(n);
            m_text.chop(n);
            m_say(QStringLiteral("削除、") + removed);
        }
    } else if (!stroke.text.isEmpty() && !stroke.ctrl && !stroke.alt) {
        m_text += stroke.text;
        m_say(stroke.text == QLatin1String(" ") ? QStringLiteral("スペース") : stroke.text);
    }
}
