#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 16
#endif
#include <pcre2.h>

#include <QString>
#include <cstdint>

// One compiled PCRE2 pattern (16-bit, works on QString's UTF-16), JIT-compiled when the platform allows.
// Owns the code; immutable after construction, so one instance may serve many matches.
class PcreCode
{
public:
    PcreCode(const QString &pattern, uint32_t compileOptions);
    ~PcreCode();
    PcreCode(const PcreCode &) = delete;
    PcreCode &operator=(const PcreCode &) = delete;

    bool isValid() const { return m_code != nullptr; }
    bool isJit() const { return m_jit; }
    const pcre2_code_16 *code() const { return m_code; }
    // Number of capturing groups (group 0, the whole match, not counted).
    int captureCount() const { return m_captureCount; }
    // Why the pattern did not compile; empty when it did.
    QString errorString() const { return m_error; }

private:
    pcre2_code_16 *m_code = nullptr;
    int m_captureCount = 0;
    bool m_jit = false;
    QString m_error;
};
