/*
 * Replays a recorded input-method session from a JSON-lines file into a plain text edit, once per
 * range setting "0" to "3". After each recorded step it compares what the box said with a table.
 * loadSession groups the events into named steps. replay turns each event back into a key event or
 * an input-method event. A fresh harness per range keeps the spoken output and composition state
 * from leaking between ranges.
 */
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <gtest/gtest.h>

#include "TextBoxHarness.h"

// A real Mozc session through ibus, recorded by tools/ime-recorder/record-session: every
// input-method event and every key that reached the box, step by step as the keys were pressed.
namespace
{

struct SessionStep {
    QString name;
    QList<QJsonObject> events;
};

// Each line holds one JSON object. An object with a "step" key opens a new step; any other object
// is an event of the current step. Blank lines are skipped.
QList<SessionStep> loadSession(const QString &name)
{
    QFile file(QStringLiteral(TALVORO_POST_FIXTURES "/") + name);
    // An unreadable file gives an empty list, which the step-count assertion in the test then
    // rejects.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The implicit "start" step collects any events recorded before the first step marker.
    QList<SessionStep> steps{{QStringLiteral("start"), {}}};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.contains(QLatin1String("step")))
            steps.append({o.value(QLatin1String("step")).toString(), {}});
        else
            steps.last().events.append(o);
    }
    return steps;
}

// Rebuilds a preedit format from its recorded underline style name and optional colour names.
QTextCharFormat formatFrom(const QJsonObject &a)
{
    static const QMap<QString, QTextCharFormat::UnderlineStyle> underlines{
        {QStringLiteral("none"), QTextCharFormat::NoUnderline},
        {QStringLiteral("single"), QTextCharFormat::SingleUnderline},
        {QStringLiteral("dash"), QTextCharFormat::DashUnderline},
        {QStringLiteral("dot"), QTextCharFormat::DotLine},
        {QStringLiteral("wave"), QTextCharFormat::WaveUnderline},
    };
    QTextCharFormat f;
    // An unknown or missing underline name falls back to no underline. Colours are set only when
    // the key is present.
    f.setUnderlineStyle(underlines.value(a.value(QLatin1String("underline")).toString(), QTextCharFormat::NoUnderline));
    if (a.contains(QLatin1String("background")))
        f.setBackground(QColor(a.value(QLatin1String("background")).toString()));
    if (a.contains(QLatin1String("foreground")))
        f.setForeground(QColor(a.value(QLatin1String("foreground")).toString()));
    return f;
}

// Sends one recorded event to the box as Qt would.
void replay(QWidget *box, const QJsonObject &o)
{
    // "keyPress" is tried before "keyRelease". An object with a key entry becomes that one key
    // event and nothing else.
    for (const char *type : {"keyPress", "keyRelease"}) {
        if (!o.contains(QLatin1String(type)))
            continue;
        QKeyEvent key(qstrcmp(type, "keyPress") == 0 ? QEvent::KeyPress : QEvent::KeyRelease,
                      o.value(QLatin1String(type)).toInt(),
                      Qt::KeyboardModifiers(o.value(QLatin1String("modifiers")).toInt()),
                      o.value(QLatin1String("text")).toString());
        QApplication::sendEvent(box, &key);
        return;
    }
    // Only TextFormat and Cursor attributes are rebuilt; any other recorded attribute type is
    // dropped.
    QList<QInputMethodEvent::Attribute> attributes;
    for (const QJsonValue &v : o.value(QLatin1String("attributes")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString type = a.value(QLatin1String("type")).toString();
        const int start = a.value(QLatin1String("start")).toInt();
        const int length = a.value(QLatin1String("length")).toInt();
        if (type == QLatin1String("TextFormat"))
            attributes.append({QInputMethodEvent::TextFormat, start, length, formatFrom(a)});
        else if (type == QLatin1String("Cursor"))
            attributes.append({QInputMethodEvent::Cursor, start, length, a.value(QLatin1String("value")).toInt()});
    }
    QInputMethodEvent event(o.value(QLatin1String("preedit")).toString(), attributes);
    // Missing commit fields read as an empty string and zeros, so a pure preedit update commits
    // nothing and replaces nothing.
    event.setCommitString(o.value(QLatin1String("commit")).toString(), o.value(QLatin1String("replacementStart")).toInt(),
                          o.value(QLatin1String("replacementLength")).toInt());
    QApplication::sendEvent(box, &event);
}

QString conv(const char16_t *s)
{
    return shippedYomi().shosaiYomi(QString::fromUtf16(s), false, false, false);
}

} // namespace

// Each step of the session with what the box says in ranges "0" to "3" (null: as in range "0").
// Mozc started switched on: the first composition tells the box so. Keys Mozc takes never reach
// the box, but their releases do: the half-width/full-width key is heard by its release.
TEST(ImeSessionReplay, RecordedMozcSessionSpeaksEachStep)
{
    const QList<SessionStep> steps = loadSession(QStringLiteral("mozc-ibus-session.jsonl"));
    // 27 steps, matching the 27 rows of the table below. The row names are also checked one by one
    // in the loop.
    ASSERT_EQ(steps.size(), 27);
    const struct {
        const char *step;
        QString said[4];
    } table[] = {
        {"start", {}},
        {"type nihongo",
         {QStringLiteral("&&pitch;0エヌ / &&pitch;0ニ / &&pitch;0エイチ / &&pitch;0ホ / &&pitch;0エヌ / &&pitch;0ンジー / "
                         "&&pitch;0ゴ")}},
        {"Space: convert", {conv(u"日本語")}},
        {"Space: next candidate", {conv(u"ニホンゴ")}},
        // Back to the kana: the conversion is not over, so range "1" and "2" read only the
        // clause at the next conversion.
        {"Escape: back to kana", {QStringLiteral("&&pitch;0ニホンゴ")}},
        {"type wokau",
         {QStringLiteral("&&pitch;0ダブリュー / &&pitch;0オ / &&pitch;0ケー / &&pitch;0カ / &&pitch;0ウ")}},
        {"Space: convert clauses", {conv(u"日本語を"), {}, {}, conv(u"日本語を買う")}},
        {"Right: next clause", {conv(u"買う"), {}, {}, conv(u"日本語を買う")}},
        {"Space: next candidate of that clause",
         {conv(u"飼う"), conv(u"日本語を飼う"), {}, conv(u"日本語を飼う")}},
        {"Left: back to the first clause", {conv(u"日本語を"), {}, {}, conv(u"日本語を飼う")}},
        {"Shift+Left: shorten the clause", {conv(u"日本語"), {}, {}, conv(u"日本語を買う")}},
        {"Shift+Right: lengthen it again", {conv(u"日本語を"), {}, {}, conv(u"日本語を買う")}},
        {"Return: commit", {QStringLiteral("にほんごをかう")}},
        {"type sakura",
         {QStringLiteral("&&pitch;0エス / &&pitch;0サ / &&pitch;0ケー / &&pitch;0ク / &&pitch;0アール / &&pitch;0ラ")}},
        {"Left Left: cursor onto ku", {QStringLiteral("ﾋﾗｶﾞﾅラ / ﾋﾗｶﾞﾅク")}},
        {"BackSpace: sa taken back", {QStringLiteral("バック|ﾋﾗｶﾞﾅサ")}},
        {"Delete: ku deleted", {QStringLiteral("サクジョ|ﾋﾗｶﾞﾅク")}},
        {"Return: commit the kana", {QStringLiteral("ら")}},
        {"type aiu", {QStringLiteral("&&pitch;0ア / &&pitch;0イ / &&pitch;0ウ")}},
        {"BackSpace: last kana", {QStringLiteral("バック|ﾋﾗｶﾞﾅウ")}},
        {"Escape: clear", {QStringLiteral("クリア")}},
        {"Escape again: nothing composed", {}},
        {"Zenkaku_Hankaku: Mozc off", {QStringLiteral("IMEオフ")}},
        {"type a: direct input", {QStringLiteral("&&pitch;2エー")}},
        {"Zenkaku_Hankaku: Mozc on", {QStringLiteral("IMEオン")}},
        // Mozc takes Space and commits the space itself; only its release reaches the box.
        {"Space: nothing composed", {QStringLiteral("ｾﾞﾝｶｸスペース")}},
        {"Shift+Space: nothing composed", {QStringLiteral("ﾊﾝｶｸスペース")}},
    };
    ASSERT_EQ(std::size(table), size_t(steps.size()));
    for (int range = 0; range < 4; ++range) {
        // A new harness for each range, so no composition state or spoken text carries over from
        // the previous range.
        TextBoxHarness h;
        ASSERT_TRUE(h.tagger.isOpen()) << "MeCab with a Debian dictionary is needed";
        h.settings.values[Setting::ImeRange] = QString::number(range);
        h.attachPlain(QString(), 0);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(steps[i].name.toStdString(), table[i].step);
            for (const QJsonObject &o : steps[i].events)
                replay(&h.plain, o);
            // A null entry (written {}) means the step says the same as in range "0". For rows
            // where range "0" is itself null, the expected text is empty.
            const QString &expected = table[i].said[range].isNull() ? table[i].said[0] : table[i].said[range];
            EXPECT_EQ(h.said().toStdString(), expected.toStdString()) << "range " << range << ": " << table[i].step;
        }
        // The committed text, the direct-input "a" and the two spaces committed by Mozc (one
        // full-width, one half-width) all end up in the box in this order.
        EXPECT_EQ(h.plain.toPlainText(), QStringLiteral("日本語を買うらa　 "));
        EXPECT_FALSE(h.speak.isComposing());
    }
}
