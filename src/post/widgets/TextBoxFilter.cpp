#include "post/widgets/TextBoxFilter.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>

#include "post/ImeReading.h"
#include "post/SpeakTextBox.h"
#include "post/widgets/ImeEvent.h"
#include "post/widgets/TextBoxInfo.h"

namespace
{

// A QLineEdit's caret width comes from its style: this one widens it.
class ThickCaretStyle : public QProxyStyle
{
public:
    ThickCaretStyle(int width)
        : QProxyStyle(QApplication::style()->name())
        , m_width(width)
    {
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return m_width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_width;
};

TextBoxKey toKey(const QKeyEvent *e)
{
    return {e->key(), e->modifiers(), e->text()};
}

} // namespace

TextBoxFilter::TextBoxFilter(SpeakTextBox &speak, ImeReading *ime, QObject *parent)
    : QObject(parent)
    , m_speak(speak)
    , m_ime(ime)
{
}

TextBoxFilter::~TextBoxFilter()
{
    detach();
}

void TextBoxFilter::attach(QLineEdit *box)
{
    detach();
    attachInfo(std::make_unique<TextBoxInfo>(box));
    m_caretStyle = new ThickCaretStyle(qRound(m_info->textHeight() / 3.0));
    box->setStyle(m_caretStyle);
}

void TextBoxFilter::attach(QPlainTextEdit *box)
{
    detach();
    attachInfo(std::make_unique<TextBoxInfo>(box));
    m_oldCursorWidth = box->cursorWidth();
    box->setCursorWidth(qRound(m_info->textHeight() / 3.0));
}

void TextBoxFilter::attachInfo(std::unique_ptr<TextBoxInfo> info)
{
    m_info = std::move(info);
    m_box = m_info->widget();
    m_switchPressSeen = false;
    // No input method on this platform tells whether it is on; it counts as off at first.
    m_speak.attach(*m_info, false);
    if (m_ime)
        m_ime->attach();
    m_box->installEventFilter(this);
}

void TextBoxFilter::detach()
{
    if (m_box) {
        m_box->removeEventFilter(this);
        if (auto *plain = qobject_cast<QPlainTextEdit *>(m_box.data()))
            plain->setCursorWidth(m_oldCursorWidth);
        else if (m_caretStyle)
            m_box->setStyle(nullptr);
    }
    delete m_caretStyle;
    m_caretStyle = nullptr;
    if (m_info)
        m_speak.detach();
    m_box = nullptr;
    m_info.reset();
}

QWidget *TextBoxFilter::attachedBox() const
{
    return m_box;
}

bool TextBoxFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || !m_info)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The half-width/full-width key switches the input method where no input method reports
        // its state.
        if (key->key() == Qt::Key_Zenkaku_Hankaku && !key->isAutoRepeat() && m_ime) {
            m_switchPressSeen = true;
            m_ime->setOpen(!m_speak.ime().open);
        }
        m_speak.keyDown(toKey(key));
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat()) // a held key comes up once, at its end
            break;
        // ibus with Mozc takes the switch key's press but lets its release through.
        if (key->key() == Qt::Key_Zenkaku_Hankaku && m_ime) {
            if (!m_switchPressSeen)
                m_ime->setOpen(!m_speak.ime().open);
            m_switchPressSeen = false;
        }
        m_speak.keyUp(toKey(key));
        break;
    }
    case QEvent::InputMethod:
        if (m_ime)
            m_ime->inputMethod(imeUpdateFrom(*static_cast<QInputMethodEvent *>(event)));
        break;
    case QEvent::Destroy:
        detach();
        break;
    default:
        break;
    }
    return false; // the box always gets the event
}
