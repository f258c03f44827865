/*
 * Tests ScreenReaderList with fake readers that write every call they get into one shared log, so
 * the log shows the exact order of calls across readers. The list calls no reader before
 * initialize. initialize ends every candidate and then detects each one in turn, and
 * blockScreenReaderVoice silences only the readers that were detected, in the order they were
 * detected.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "speech/ScreenReaderList.h"

namespace
{

// A reader that is present or not, writing each call it gets into a shared log.
class FakeReader final : public ScreenReader
{
public:
    // The log is held by reference, so it must outlive the reader and the list that owns it.
    FakeReader(Kind kind, bool present, QStringList &log)
        : m_kind(kind)
        , m_present(present)
        , m_log(log)
    {
    }
    Kind kind() const override { return m_kind; }
    bool detect() override
    {
        m_log.append(QStringLiteral("detect %1").arg(int(m_kind)));
        return m_present;
    }
    void silence() override { m_log.append(QStringLiteral("silence %1").arg(int(m_kind))); }
    void end() override { m_log.append(QStringLiteral("end %1").arg(int(m_kind))); }

private:
    Kind m_kind;
    bool m_present;
    QStringList &m_log;
};

using Kind = ScreenReader::Kind;

// Readers are built in the order given, and that order is the order in which the list detects them
// and the order of the log lines.
ScreenReaderList makeList(std::initializer_list<std::pair<Kind, bool>> readers, QStringList &log)
{
    std::vector<std::unique_ptr<ScreenReader>> candidates;
    for (const auto &[kind, present] : readers)
        candidates.push_back(std::make_unique<FakeReader>(kind, present, log));
    return ScreenReaderList(std::move(candidates));
}

} // namespace

TEST(ScreenReaderListTest, SilencesTheDetectedReadersInDetectionOrder)
{
    const struct {
        std::initializer_list<std::pair<Kind, bool>> readers;
        QList<Kind> detected;
        QStringList silenced;
    } cases[] = {
        { { { Kind::PcTalker, false }, { Kind::SoundP, false }, { Kind::Mmtk, false }, { Kind::Orca, false } }, {}, {} },
        { { { Kind::PcTalker, true }, { Kind::SoundP, false }, { Kind::Mmtk, true } }, { Kind::PcTalker, Kind::Mmtk },
            { QStringLiteral("silence 2"), QStringLiteral("silence 4") } },
        { { { Kind::Orca, true } }, { Kind::Orca }, { QStringLiteral("silence 5") } },
        { {}, {}, {} }, // this platform's Windows readers: none to look for
    };
    for (const auto &c : cases) {
        QStringList log;
        ScreenReaderList list = makeList(c.readers, log);
        list.blockScreenReaderVoice();
        // Before initialize nothing is detected, so blocking reaches no reader.
        EXPECT_TRUE(log.isEmpty()) << "nothing is called before detection";

        list.initialize();
        EXPECT_EQ(list.detected(), c.detected);
        log.clear();
        list.blockScreenReaderVoice();
        EXPECT_EQ(log, c.silenced);
    }
}

TEST(ScreenReaderListTest, DetectionRunsAgainOnlyWhenAskedAndEndsTheEarlierUseFirst)
{
    QStringList log;
    ScreenReaderList list = makeList({ { Kind::PcTalker, true }, { Kind::Mmtk, false } }, log);
    list.initialize();
    // end goes to every candidate, present or not, and all the end calls come before the first
    // detect.
    EXPECT_EQ(log,
        QStringList({ QStringLiteral("end 2"), QStringLiteral("end 4"), QStringLiteral("detect 2"),
            QStringLiteral("detect 4") }));

    log.clear();
    for (int i = 0; i < 3; ++i)
        list.blockScreenReaderVoice();
    // Three blocks give three silence calls and no further detect, so detection never repeats on
    // its own.
    EXPECT_EQ(log, QStringList(3, QStringLiteral("silence 2"))) << "silencing never looks for readers again";

    // A second initialize rebuilds the detected list instead of appending to it.
    list.initialize();
    EXPECT_EQ(list.detected(), QList<Kind> { Kind::PcTalker }) << "no reader is listed twice";
}
