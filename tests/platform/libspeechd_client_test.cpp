#include <gtest/gtest.h>

#include "platform/LibspeechdClient.h"

// Texts go to speech-dispatcher as SSML: what a message holds must not become markup.
TEST(LibspeechdClientText, TextsBecomeSsmlEndingInTheLastSoundMark)
{
    const QByteArray mark = "<mark name=\"talvoro-last-sound\"/></speak>";
    const struct {
        QString text;
        QByteArray ssml;
    } cases[] = {
        {QStringLiteral("あいう。"), "<speak>" + QStringLiteral("あいう。").toUtf8() + mark},
        {QStringLiteral("<b>a&amp;b</b> >>1"), "<speak>&lt;b&gt;a&amp;amp;b&lt;/b&gt; &gt;&gt;1" + mark},
        {QStringLiteral("a\x01" "b\tc\nd"), "<speak>a b\tc\nd" + mark}, // XML holds no C0 controls but these
        {QString(), "<speak>" + mark},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LibspeechdClient::ssmlWithLastSoundMark(c.text), c.ssml) << c.text.toStdString();
}
