// A line typed at the terminal in place of an input box nobody can see.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include "shell/TerminalKeys.h"
#include "shell/TerminalPrompt.h"

namespace
{

constexpr int Enter = 13, Esc = 27, Backspace = 8, Down = 40;

TerminalKeyStroke chr(const char *text)
{
    return TerminalKeyStroke(0, false, false, false, QString::fromUtf8(text));
}

TerminalKeyStroke letter(char c)
{
    return TerminalKeyStroke(std::toupper(c), false, false, false, QString(QChar(c)));
}

class TerminalPromptTest : public ::testing::Test
{
protected:
    // The keys typed, handed over from the event loop as a terminal's are; then the line.
    std::optional<QString> type(const QList<TerminalKeyStroke> &strokes, const QString &preset = {})
    {
        for (const TerminalKeyStroke &s : strokes)
            keys.deliver(s);
        return prompt.ask(QStringLiteral("検索ダイアログ"), QStringLiteral("検索する文字列"), preset);
    }

    QList<TerminalKeyStroke> handled;
    QStringList spoken;
    TerminalKeys keys { [this](int vk, bool c, bool s, bool a) { handled.append(TerminalKeyStroke(vk, c, s, a)); }, -1 };
    TerminalPrompt prompt { keys, [this](const QString &text) { spoken << text; } };
};

TEST_F(TerminalPromptTest, EnterGivesTheLineAndEveryKeyIsSpoken)
{
    const auto line = type({ letter('a'), chr("あ"), chr(" "), TerminalKeyStroke(Down), TerminalKeyStroke(Backspace),
        chr("😀"), TerminalKeyStroke(Backspace), letter('b'), TerminalKeyStroke(Enter) });
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, QStringLiteral("aあb"));
    EXPECT_EQ(spoken,
        (QStringList { QStringLiteral("検索ダイアログ、検索する文字列"), QStringLiteral("a"), QStringLiteral("あ"),
            QStringLiteral("スペース"), QStringLiteral("削除、 "), QStringLiteral("😀"), QStringLiteral("削除、😀"),
            QStringLiteral("b") }));
    EXPECT_TRUE(handled.isEmpty());

    // Afterwards the keys are the program's again, those typed right after Enter included.
    EXPECT_EQ(type({ letter('a'), TerminalKeyStroke(Enter), TerminalKeyStroke(Down) }).value_or(QString()),
        QStringLiteral("a"));
    keys.deliver(TerminalKeyStroke(Down));
    keys.deliver(chr("!"));
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, (QList<TerminalKeyStroke> { TerminalKeyStroke(Down), TerminalKeyStroke(Down) }));
}

TEST_F(TerminalPromptTest, EscCancelsAndEnterAloneGivesTheEmptyLine)
{
    EXPECT_FALSE(type({ letter('x'), TerminalKeyStroke(Esc) }).has_value());
    const auto empty = type({ TerminalKeyStroke(Enter) });
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    const auto preset = type({ TerminalKeyStroke(Backspace), TerminalKeyStroke(Enter) }, QStringLiteral("abc"));
    EXPECT_EQ(preset.value_or(QString()), QStringLiteral("ab"));
    EXPECT_TRUE(handled.isEmpty());
}

// The emergency exit works inside the line too: it cancels the line and reaches the program.
TEST_F(TerminalPromptTest, CtrlQCancelsAndGoesOnToTheProgram)
{
    const TerminalKeyStroke ctrlQ('Q', true, true);
    EXPECT_FALSE(type({ letter('x'), ctrlQ, letter('y') }).has_value());
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, (QList<TerminalKeyStroke> { ctrlQ, TerminalKeyStroke('Y') }));
}

} // namespace
