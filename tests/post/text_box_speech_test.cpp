/*
 * Tests the link from the text-box key filter through Speech to the speech engine, and the adapt
 * step that reshapes readings for each engine's pause syntax.
 */
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "TextBoxHarness.h"
#include "post/SpeechTextBoxVoice.h"
#include "post/widgets/TextBoxSpeech.h"
#include "speech/ReadConv.h"
#include "speech/Speech.h"
#include "support/FakeSpeechControl.h"

TEST(TextBoxSpeech, BoxSpeaksThroughTheSpeechOperations)
{
    FakeSpeechControl control;
    ReadConv readconv;
    Speech speech(control, [] { return 5; }, readconv);
    MapSettings settings;
    bool protalker = false;
    TextBoxSpeech boxes(speech, settings, [&](Setting s, const QString &v) { settings.values[s] = v; },
                        [&] { return protalker; });
    // Dictionaries come from the source data folder; an entry count above 7000 confirms the real
    // tables were read, not only the built-ins.
    boxes.loadDictionaries([](const QString &name) { return QStringLiteral(TALVORO_SOURCE_DATA "/") + name; });
    ASSERT_GT(boxes.yomi().entryCount(), 7000);

    QLineEdit line(QStringLiteral("ab"));
    boxes.filter().attach(&line);
    QTest::keyClick(&line, Qt::Key_Backspace);
    // "|" pauses become blanks; the engine gets every single-byte character in full width.
    ASSERT_FALSE(control.spoken.isEmpty());
    EXPECT_EQ(control.spoken.last().toStdString(), "バック　ハンカクビー");
    EXPECT_EQ(line.text(), QStringLiteral("a"));
    EXPECT_FALSE(boxes.isComposing());
    boxes.filter().detach();
}

TEST(TextBoxSpeech, PausesForEachEngine)
{
    // Without the flag "|" becomes an ASCII space and other blanks stay; with it, each run of
    // blanks, tabs or pauses collapses to one "|".
    EXPECT_EQ(SpeechTextBoxVoice::adapt(QStringLiteral("バック|ａ b　\tc"), false), QStringLiteral("バック ａ b　\tc"));
    EXPECT_EQ(SpeechTextBoxVoice::adapt(QStringLiteral("バック|ａ b　\tc"), true), QStringLiteral("バック|ａ|b|c"));
}
