// Orca found at start drives what the program asks of it: by Orca's version (what its remote
// controller offers) and the screen-reader use setting, Orca sleeps for the program or has its
// speech cut off while the program speaks; the program's end undoes the sleep it began.
#include <gtest/gtest.h>

#include <QStringList>

#include "speech/OrcaCooperation.h"
#include "speech/ScreenReaderList.h"

namespace {

using Api = OrcaRemote::Api;

// Orca's controller as the version offers it, writing each call into the test's log.
class FakeRemote final : public OrcaRemote
{
public:
    FakeRemote(Api api, QStringList &log) : m_api(api), m_log(log) {}
    Api api() const override
    {
        m_log << QStringLiteral("api");
        return m_api;
    }
    bool isAsleep() const override { return asleep; }
    bool sleep(bool &changed) override
    {
        m_log << QStringLiteral("sleep");
        changed = refuse ? false : !asleep;
        if (!refuse)
            asleep = true;
        return !refuse;
    }
    bool wake(bool &changed) override
    {
        m_log << QStringLiteral("wake");
        changed = refuse ? false : asleep;
        if (!refuse)
            asleep = false;
        return !refuse;
    }
    void interruptSpeech(Api api) override { m_log << QStringLiteral("interrupt %1").arg(int(api)); }

    bool asleep = false; // the application is on Orca's list already
    bool refuse = false;

private:
    Api m_api;
    QStringList &m_log;
};

struct Harness {
    Harness(bool running, Api api, bool readerInBoxes)
        : readerInBoxes(readerInBoxes)
    {
        auto fake = std::make_unique<FakeRemote>(api, log);
        remote = fake.get();
        auto orca = std::make_unique<OrcaCooperation>(
            [this, running] {
                log << QStringLiteral("running?");
                return running;
            },
            std::move(fake), [this] { return this->readerInBoxes; });
        cooperation = orca.get();
        std::vector<std::unique_ptr<ScreenReader>> readers;
        readers.push_back(std::move(orca));
        list = std::make_unique<ScreenReaderList>(std::move(readers));
    }
    // The calls of one step, and the log emptied for the next.
    QStringList take()
    {
        const QStringList calls = log;
        log.clear();
        return calls;
    }

    QStringList log;
    bool readerInBoxes;
    FakeRemote *remote = nullptr;
    OrcaCooperation *cooperation = nullptr;
    std::unique_ptr<ScreenReaderList> list;
};

TEST(OrcaCooperationTest, DetectionSettingAndVersionDecideWhatIsCalled)
{
    const QString interruptToggle = QStringLiteral("interrupt %1").arg(int(Api::ToggleActive));
    struct Case {
        const char *name;
        bool running;
        Api api;
        bool readerInBoxes; // setting 12 = "1"
        QStringList atStart;
        QStringList perSilence;
        QStringList atEnd;
    };
    const Case cases[] = {
        {"no Orca", false, Api::SleepList, false, {QStringLiteral("running?")}, {}, {}},
        {"Orca 43, program speaks", true, Api::None, false, {QStringLiteral("running?"), QStringLiteral("api")}, {}, {}},
        {"Orca 43, boxes to Orca", true, Api::None, true, {QStringLiteral("running?"), QStringLiteral("api")}, {}, {}},
        {"Orca 49/50, program speaks", true, Api::ToggleActive, false,
         {QStringLiteral("running?"), QStringLiteral("api")}, {interruptToggle}, {}},
        {"Orca 49/50, boxes to Orca", true, Api::ToggleActive, true,
         {QStringLiteral("running?"), QStringLiteral("api")}, {interruptToggle}, {}},
        {"Orca 51+, program speaks", true, Api::SleepList, false,
         {QStringLiteral("running?"), QStringLiteral("api"), QStringLiteral("sleep")}, {}, {QStringLiteral("wake")}},
        {"Orca 51+, boxes to Orca", true, Api::SleepList, true,
         {QStringLiteral("running?"), QStringLiteral("api")},
         {QStringLiteral("interrupt %1").arg(int(Api::SleepList))}, {}},
    };
    for (const Case &c : cases) {
        Harness h(c.running, c.api, c.readerInBoxes);
        h.list->initialize();
        EXPECT_EQ(h.take(), c.atStart) << c.name;
        h.list->blockScreenReaderVoice();
        EXPECT_EQ(h.take(), c.perSilence) << c.name;
        h.list->leave();
        EXPECT_EQ(h.take(), c.atEnd) << c.name;
        EXPECT_FALSE(h.remote->asleep) << c.name << ": Orca left asleep";
    }
}

TEST(OrcaCooperationTest, SleepFollowsTheSettingChangedByVoice)
{
    Harness h(true, Api::SleepList, false);
    h.list->initialize();
    ASSERT_TRUE(h.remote->asleep);
    h.take();

    h.readerInBoxes = true; // the text boxes now leave their speech to Orca: it must hear them
    h.list->followSetting();
    EXPECT_EQ(h.take(), QStringList{QStringLiteral("wake")});
    EXPECT_FALSE(h.remote->asleep);
    h.list->blockScreenReaderVoice();
    EXPECT_EQ(h.take(), QStringList{QStringLiteral("interrupt %1").arg(int(Api::SleepList))});

    h.readerInBoxes = false;
    h.list->followSetting();
    h.list->followSetting();
    EXPECT_EQ(h.take(), QStringList{QStringLiteral("sleep")});
    EXPECT_TRUE(h.remote->asleep);
    h.list->leave();
    EXPECT_EQ(h.take(), QStringList{QStringLiteral("wake")});
}

TEST(OrcaCooperationTest, WithoutOrcaASettingChangeCallsNothing)
{
    Harness h(false, Api::SleepList, false);
    h.list->initialize();
    h.take();
    h.readerInBoxes = true;
    h.list->followSetting();
    h.list->blockScreenReaderVoice();
    h.list->leave();
    EXPECT_TRUE(h.take().isEmpty());
}

// The user put the program on Orca's list: the program leaves that as it found it.
TEST(OrcaCooperationTest, ASleepTheUserChoseIsNeverEnded)
{
    Harness h(true, Api::SleepList, false);
    h.remote->asleep = true;
    h.list->initialize();
    EXPECT_TRUE(h.cooperation->isAsleep());
    h.readerInBoxes = true;
    h.list->followSetting();
    h.list->leave();
    EXPECT_TRUE(h.remote->asleep);
    EXPECT_FALSE(h.take().contains(QStringLiteral("wake")));
}

// Orca refused the sleep: its copies are cut off while the program speaks instead.
TEST(OrcaCooperationTest, ARefusedSleepFallsBackToCuttingOff)
{
    Harness h(true, Api::SleepList, false);
    h.remote->refuse = true;
    h.list->initialize();
    EXPECT_FALSE(h.cooperation->isAsleep());
    h.take();
    h.list->blockScreenReaderVoice();
    EXPECT_EQ(h.take(), QStringList{QStringLiteral("interrupt %1").arg(int(Api::SleepList))});
    h.list->leave();
    EXPECT_TRUE(h.take().isEmpty());
}

} // namespace
