#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCharFormat>
#include <gtest/gtest.h>

#include "TextBoxHarness.h"

// Mozc-like compositions built by hand, for cases the recorded session
// (ime_session_replay_test.cpp) does not hold: every clause has a single underline, the target
// clause a dash underline, the background 0xD1EAFF and a black foreground; the cursor is at the end
// of the kana while typing and at the start of the target clause while converting; a commit comes
// with an empty composition.
namespace
{

struct Clause {
    const char16_t *text;
    bool target;
};

struct Step {
    const char16_t *commit;
    std::vector<Clause> clauses; // the composition, clause by clause
    int cursor;                  // -1: at the end
};

void replay(QWidget *box, const Step &step)
{
    QString preedit;
    QList<QInputMethodEvent::Attribute> attributes;
    int targetStart = -1;
    for (const Clause &c : step.clauses) {
        const QString text = QString::fromUtf16(c.text);
        QTextCharFormat underline;
        underline.setUnderlineStyle(c.target ? QTextCharFormat::DashUnderline : QTextCharFormat::SingleUnderline);
        attributes.append({QInputMethodEvent::TextFormat, int(preedit.size()), int(text.size()), underline});
        if (c.target) {
            targetStart = int(preedit.size());
            QTextCharFormat highlight;
            highlight.setBackground(QColor(QRgb(0xD1EAFF)));
            highlight.setForeground(QColor(Qt::black));
            attributes.append({QInputMethodEvent::TextFormat, int(preedit.size()), int(text.size()), highlight});
        }
        preedit += text;
    }
    const int cursor = targetStart >= 0 ? targetStart : step.cursor < 0 ? int(preedit.size()) : step.cursor;
    if (!preedit.isEmpty())
        attributes.append({QInputMethodEvent::Cursor, cursor, 1, QVariant()});
    QInputMethodEvent event(preedit, attributes);
    if (step.commit)
        event.setCommitString(QString::fromUtf16(step.commit));
    QApplication::sendEvent(box, &event);
}

QString conv(const char16_t *s)
{
    return shippedYomi().shosaiYomi(QString::fromUtf16(s), false, false, false);
}

// Typing "kikaiwokau" and taking back the last kana.
const Step Typing[] = {
    {nullptr, {{u"ｋ", false}}, -1},      {nullptr, {{u"き", false}}, -1},
    {nullptr, {{u"きｋ", false}}, -1},    {nullptr, {{u"きか", false}}, -1},
    {nullptr, {{u"きかい", false}}, -1},  {nullptr, {{u"きかいｗ", false}}, -1},
    {nullptr, {{u"きかいを", false}}, -1}, {nullptr, {{u"きかいをｋ", false}}, -1},
    {nullptr, {{u"きかいをか", false}}, -1}, {nullptr, {{u"きかいをかう", false}}, -1},
    {nullptr, {{u"きかいをか", false}}, -1}, {nullptr, {{u"きかいをかう", false}}, -1},
};
const char16_t *const TypingSaid = u"&&pitch;0ケー / &&pitch;0キ / &&pitch;0ケー / &&pitch;0カ / &&pitch;0イ / "
                                   u"&&pitch;0ダブリュー / &&pitch;0オ / &&pitch;0ケー / &&pitch;0カ / &&pitch;0ウ / "
                                   u"バック|ﾋﾗｶﾞﾅウ / &&pitch;0ウ";

// Space: first conversion; Space again: the next candidate of the same clause; Shift+Left: the
// clause made shorter; Right: the next clause; Space: its next candidate; Enter: commit.
const Step Converting[] = {
    {nullptr, {{u"機械を", true}, {u"買う", false}}, 0},
    {nullptr, {{u"機会を", true}, {u"買う", false}}, 0},
    {nullptr, {{u"機会", true}, {u"を買う", false}}, 0},
    {nullptr, {{u"機会", false}, {u"を買う", true}}, 0},
    {nullptr, {{u"機会", false}, {u"を飼う", true}}, 0},
    {u"機会を飼う", {}, 0},
};

} // namespace

TEST(ImeReading, RecordedMozcSessionInEachRange)
{
    const struct {
        const char *range;
        const char16_t *said[5];
    } ranges[] = {
        {"0", {u"機械を", u"機会を", u"機会", u"を買う", u"を飼う"}},
        {"1", {u"機械を買う", u"機会を買う", u"機会", u"を買う", u"機会を飼う"}},
        {"2", {u"機械を買う", u"機会を", u"機会", u"を買う", u"を飼う"}},
        {"3", {u"機械を買う", u"機会を買う", u"機会を買う", u"機会を買う", u"機会を飼う"}},
    };
    for (const auto &r : ranges) {
        TextBoxHarness h;
        ASSERT_TRUE(h.tagger.isOpen()) << "MeCab with a Debian dictionary is needed";
        h.settings.values[Setting::ImeRange] = QString::fromLatin1(r.range);
        h.attachLine(QStringLiteral("x"), 1);
        for (const Step &s : Typing)
            replay(&h.line, s);
        EXPECT_EQ(h.said().toStdString(), QString::fromUtf16(TypingSaid).toStdString());
        EXPECT_TRUE(h.speak.isComposing());

        QStringList expected;
        for (const char16_t *s : r.said)
            expected.append(conv(s));
        expected.append(QStringLiteral("きかいをかう")); // the committed result by the kana typed
        for (const Step &s : Converting)
            replay(&h.line, s);
        EXPECT_EQ(h.said().toStdString(), expected.join(QStringLiteral(" / ")).toStdString()) << r.range;
        EXPECT_EQ(h.line.text(), QStringLiteral("x機会を飼う"));
        EXPECT_FALSE(h.speak.isComposing());
        EXPECT_FALSE(h.speak.ime().converting);
    }
}

TEST(ImeReading, ClearingDeletingAndCommittingKana)
{
    TextBoxHarness h;
    h.attachPlain(QString(), 0);
    replay(&h.plain, {nullptr, {{u"あいう", false}}, -1});
    replay(&h.plain, {nullptr, {{u"あいう", false}}, 1}); // cursor moved back onto い
    replay(&h.plain, {nullptr, {{u"あう", false}}, 1});   // Delete: the cursor stays
    EXPECT_EQ(h.said().toStdString(), "&&pitch;0アイウ / ﾋﾗｶﾞﾅイ / サクジョ|ﾋﾗｶﾞﾅイ");
    replay(&h.plain, {nullptr, {}, 0}); // Escape
    EXPECT_EQ(h.said().toStdString(), "クリア");
    EXPECT_FALSE(h.speak.isComposing());
    replay(&h.plain, {nullptr, {}, 0}); // an empty update with nothing composed
    EXPECT_EQ(h.said(), QString());

    // Kana committed without conversion read as they are; the conversion of another text that
    // was committed in part reads by MeCab.
    replay(&h.plain, {nullptr, {{u"ねこ", false}}, -1});
    h.said();
    replay(&h.plain, {u"ねこ", {}, 0});
    replay(&h.plain, {u"猫", {}, 0});
    EXPECT_EQ(h.said().toStdString(), "ねこ / ネコ");
    EXPECT_EQ(h.plain.toPlainText(), QStringLiteral("ねこ猫"));
    EXPECT_TRUE(h.speak.ime().justCommitted);
}

TEST(ImeReading, SwitchingAndScreenReader)
{
    TextBoxHarness h;
    h.attachLine(QString(), 0);
    QTest::sendKeyEvent(QTest::Click, &h.line, Qt::Key_Zenkaku_Hankaku, QString(), Qt::NoModifier);
    QTest::keyClick(&h.line, Qt::Key_Space);
    QTest::keyClick(&h.line, Qt::Key_Space, Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Click, &h.line, Qt::Key_Zenkaku_Hankaku, QString(), Qt::NoModifier);
    EXPECT_EQ(h.said().toStdString(), "IMEオン / ｾﾞﾝｶｸスペース / ﾊﾝｶｸスペース / IMEオフ");

    h.settings.values[Setting::ScreenReaderUse] = QStringLiteral("1");
    QTest::sendKeyEvent(QTest::Click, &h.line, Qt::Key_Zenkaku_Hankaku, QString(), Qt::NoModifier);
    replay(&h.line, {nullptr, {{u"か", false}}, -1});
    replay(&h.line, {nullptr, {{u"可", true}}, 0});
    replay(&h.line, {u"可", {}, 0});
    EXPECT_EQ(h.said().toStdString(), "<stop> / <stop>");
    EXPECT_TRUE(h.speak.ime().open);
}
