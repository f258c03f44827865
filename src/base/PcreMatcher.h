#pragma once

#include "PcreCode.h"

#include <QString>

// Runs one compiled pattern over a subject, one match at a time, with the program's limits:
// a pattern that backtracks without end stops at the match limit and counts as no match.
class PcreMatcher
{
public:
    // Backtracking steps allowed for a match attempt at one start position.
    static constexpr uint32_t MatchLimit = 1000000;

    // code must outlive the matcher; it must be valid.
    explicit PcreMatcher(const PcreCode &code);
    ~PcreMatcher();
    PcreMatcher(const PcreMatcher &) = delete;
    PcreMatcher &operator=(const PcreMatcher &) = delete;

    // Finds the first match starting at or after offset. False when there is none, or when a limit
    // was hit or matching failed otherwise (then limitHit() is true).
    bool find(const QString &subject, qsizetype offset);
    bool limitHit() const { return m_limitHit; }

    // Bounds of group n of the last match; an unset group has start() == -1.
    qsizetype start(int group) const;
    qsizetype end(int group) const;

private:
    const PcreCode &m_code;
    pcre2_match_data_16 *m_data;
    bool m_limitHit = false;
};
