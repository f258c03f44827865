#pragma once

#include <QList>
#include <memory>
#include <vector>

#include "platform/ScreenReader.h"
#include "platform/ScreenReaders.h"

// The screen readers running at start-up, silenced while the program speaks. Detection runs
// once; a reader started later is not silenced, and one that stopped keeps being called.
class ScreenReaderList final : public ScreenReaders
{
public:
    // The readers to look for, in detection order.
    explicit ScreenReaderList(std::vector<std::unique_ptr<ScreenReader>> candidates);

    void initialize() override;
    void blockScreenReaderVoice() override;
    void followSetting() override;
    void leave() override;

    QList<ScreenReader::Kind> detected() const;
    bool detectDone() const { return m_detect_done; }

private:
    std::vector<std::unique_ptr<ScreenReader>> m_candidates;
    QList<ScreenReader *> m_readers;
    bool m_detect_done = false;
};
