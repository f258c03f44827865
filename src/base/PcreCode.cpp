#include "PcreCode.h"

namespace
{

// Owns a compile context; "." must stop at CR as well as LF, so CR, LF and CR LF are all newlines.
class CompileContext
{
public:
    CompileContext()
        : m_context(pcre2_compile_context_create_16(nullptr))
    {
        if (m_context)
            pcre2_set_newline_16(m_context, PCRE2_NEWLINE_ANYCRLF);
    }
    ~CompileContext() { pcre2_compile_context_free_16(m_context); }
    CompileContext(const CompileContext &) = delete;
    CompileContext &operator=(const CompileContext &) = delete;
    pcre2_compile_context_16 *get() const { return m_context; }

private:
    pcre2_compile_context_16 *m_context;
};

QString errorMessage(int code)
{
    PCRE2_UCHAR16 buffer[256];
    const int n = pcre2_get_error_message_16(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (n < 0)
        return QStringLiteral("error %1").arg(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), n);
}

} // namespace

PcreCode::PcreCode(const QString &pattern, uint32_t compileOptions)
{
    CompileContext context;
    if (!context.get()) {
        m_error = QStringLiteral("out of memory");
        return;
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.constData()), PCRE2_SIZE(pattern.size()),
        compileOptions, &errorCode, &errorOffset, context.get());
    if (!m_code) {
        m_error = errorMessage(errorCode) + QStringLiteral(" at offset %1").arg(qulonglong(errorOffset));
        return;
    }
    uint32_t captures = 0;
    pcre2_pattern_info_16(m_code, PCRE2_INFO_CAPTURECOUNT, &captures);
    m_captureCount = int(captures);
    // Without JIT the interpreter gives the same results, only slower.
    m_jit = pcre2_jit_compile_16(m_code, PCRE2_JIT_COMPLETE) == 0;
}

PcreCode::~PcreCode()
{
    pcre2_code_free_16(m_code);
}
