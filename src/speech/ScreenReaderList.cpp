/*
 * Owns the candidate screen readers and keeps, in m_readers, plain pointers to those whose
 * detect() succeeded; each broadcast goes only to them, in candidate order.
 */
#include "speech/ScreenReaderList.h"

ScreenReaderList::ScreenReaderList(std::vector<std::unique_ptr<ScreenReader>> candidates)
    : m_candidates(std::move(candidates))
{
}

void ScreenReaderList::initialize()
{
    m_detect_done = false;
    // Every candidate ends first, so a repeated initialize() lets each undo what it did before
    // detecting again.
    for (const auto &candidate : m_candidates)
        candidate->end();
    m_readers.clear();
    for (const auto &candidate : m_candidates) {
        if (candidate->detect())
            m_readers.append(candidate.get());
    }
    m_detect_done = true;
}

void ScreenReaderList::blockScreenReaderVoice()
{
    // Nothing is silenced before or during detection.
    if (!m_detect_done)
        return;
    for (ScreenReader *reader : std::as_const(m_readers))
        reader->silence();
}

void ScreenReaderList::followSetting()
{
    for (ScreenReader *reader : std::as_const(m_readers))
        reader->followSetting();
}

void ScreenReaderList::leave()
{
    for (ScreenReader *reader : std::as_const(m_readers))
        reader->leave();
}

QList<ScreenReader::Kind> ScreenReaderList::detected() const
{
    QList<ScreenReader::Kind> kinds;
    for (const ScreenReader *reader : m_readers)
        kinds.append(reader->kind());
    return kinds;
}
