// A plain text box under a real input method: every QInputMethodEvent it gets is appended to the
// file given (one JSON object a line, flushed at once), with the keys that reach the box, so that
// a session can be replayed later without the input method. Keys the input method takes never
// reach the box, so they are not in the file.
//   talvoro-ime-recorder OUTPUT.jsonl
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCharFormat>

#include <cstdio>

namespace
{

// Names written for each underline style; a style not listed is written as its number, so the
// record keeps it anyway.
QString underlineName(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::NoUnderline: return QStringLiteral("none");
    case QTextCharFormat::SingleUnderline: return QStringLiteral("single");
    case QTextCharFormat::DashUnderline: return QStringLiteral("dash");
    case QTextCharFormat::DotLine: return QStringLiteral("dot");
    case QTextCharFormat::DashDotLine: return QStringLiteral("dashdot");
    case QTextCharFormat::DashDotDotLine: return QStringLiteral("dashdotdot");
    case QTextCharFormat::WaveUnderline: return QStringLiteral("wave");
    case QTextCharFormat::SpellCheckUnderline: return QStringLiteral("spellcheck");
    }
    return QString::number(int(style));
}

QJsonObject attributeJson(const QInputMethodEvent::Attribute &a)
{
    // Every attribute records its start and length; only the type-specific fields differ, and
    // Language and Selection record the type alone.
    QJsonObject o{{QStringLiteral("start"), a.start}, {QStringLiteral("length"), a.length}};
    switch (a.type) {
    case QInputMethodEvent::TextFormat: {
        o[QStringLiteral("type")] = QStringLiteral("TextFormat");
        // For TextFormat the value holds a QTextFormat. Colours are written only when a brush is
        // set, so a missing key means no colour.
        const QTextCharFormat f = a.value.value<QTextFormat>().toCharFormat();
        o[QStringLiteral("underline")] = underlineName(f.underlineStyle());
        if (f.background().style() != Qt::NoBrush)
            o[QStringLiteral("background")] = f.background().color().name();
        if (f.foreground().style() != Qt::NoBrush)
            o[QStringLiteral("foreground")] = f.foreground().color().name();
        break;
    }
    case QInputMethodEvent::Cursor:
        o[QStringLiteral("type")] = QStringLiteral("Cursor");
        o[QStringLiteral("value")] = a.value.toInt();
        break;
    case QInputMethodEvent::Language:
        o[QStringLiteral("type")] = QStringLiteral("Language");
        break;
    case QInputMethodEvent::Ruby:
        o[QStringLiteral("type")] = QStringLiteral("Ruby");
        o[QStringLiteral("value")] = a.value.toString();
        break;
    case QInputMethodEvent::Selection:
        o[QStringLiteral("type")] = QStringLiteral("Selection");
        break;
    }
    return o;
}

class Recorder : public QObject
{
public:
    explicit Recorder(QFile &out)
        : m_out(out)
    {
    }

protected:
    // Sees the box's events before the box does, and always passes them on, so the box still shows
    // the text and the input method keeps working.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const auto *e = static_cast<QInputMethodEvent *>(event);
            QJsonArray attributes;
            for (const QInputMethodEvent::Attribute &a : e->attributes())
                attributes.append(attributeJson(a));
            write({{QStringLiteral("preedit"), e->preeditString()},
                   {QStringLiteral("attributes"), attributes},
                   {QStringLiteral("commit"), e->commitString()},
                   {QStringLiteral("replacementStart"), e->replacementStart()},
                   {QStringLiteral("replacementLength"), e->replacementLength()}});
        } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *e = static_cast<QKeyEvent *>(event);
            // Auto-repeated keys are left out, so a held key records one press and one release.
            if (e->isAutoRepeat())
                return QObject::eventFilter(watched, event);
            const bool press = event->type() == QEvent::KeyPress;
            // The key name tells press from release; the modifiers are stored as their integer bit
            // mask.
            write({{press ? QStringLiteral("keyPress") : QStringLiteral("keyRelease"), e->key()},
                   {QStringLiteral("text"), e->text()},
                   {QStringLiteral("modifiers"), int(e->modifiers())}});
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void write(const QJsonObject &o)
    {
        // Compact JSON has no newline of its own, so the added one makes one object a line; the
        // flush after each event keeps the file complete even if the program is killed.
        m_out.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        m_out.flush();
    }

    QFile &m_out;
};

} // namespace

int main(int argc, char **argv)
{
    // QApplication removes the Qt options it knows from argc and argv, so the check below counts
    // only the output file.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvoro-ime-recorder OUTPUT.jsonl\n");
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    // Append lets several sessions go into the same file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "talvoro-ime-recorder: cannot write %s\n", argv[1]);
        return 1;
    }
    QPlainTextEdit box;
    box.setWindowTitle(QStringLiteral("talvoro-ime-recorder"));
    Recorder recorder(out);
    box.installEventFilter(&recorder);
    box.resize(400, 200);
    box.show();
    // The window is activated and focused so the input method sends its events to this box.
    box.activateWindow();
    box.setFocus();
    return app.exec();
}
