#include "PcreCode.h"

namespace
{

// Owns a compile context. The newline is LF alone: with CR LF among the newlines PCRE2 never
// starts a match at the LF of a CR LF (it steps over both after a failed attempt at the CR),
// where ECMAScript tries every position. "." is kept off CR by dotWithoutBreaks instead.
class CompileContext
{
public:
    CompileContext()
        : m_context(pcre2_compile_context_create_16(nullptr))
    {
        if (m_context)
            pcre2_set_newline_16(m_context, PCRE2_NEWLINE_LF);
    }
    ~CompileContext() { pcre2_compile_context_free_16(m_context); }
    CompileContext(const CompileContext &) = delete;
    CompileContext &operator=(const CompileContext &) = delete;
    pcre2_compile_context_16 *get() const { return m_context; }

private:
    pcre2_compile_context_16 *m_context;
};

// The pattern with every "." outside a character class written as "[^\r\n]": ECMAScript's "."
// matches neither CR nor LF. Escaped characters and classes are copied as they are; a "]" right
// after "[" or "[^" closes the class (an empty class), as ECMAScript reads it.
QString dotWithoutBreaks(const QString &pattern)
{
    if (!pattern.contains(u'.'))
        return pattern;
    static const QString anyButBreak = QStringLiteral("[^\\r\\n]");
    QString out;
    out.reserve(pattern.size() + 16);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && i + 1 < pattern.size()) {
            out.append(c);
            out.append(pattern.at(++i));
            continue;
        }
        if (inClass) {
            if (c == u']')
                inClass = false;
        } else if (c == u'[') {
            inClass = true;
            out.append(c);
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'^')
                out.append(pattern.at(++i));
            continue;
        } else if (c == u'.') {
            out.append(anyButBreak);
            continue;
        }
        out.append(c);
    }
    return out;
}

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
    const QString source = dotWithoutBreaks(pattern);
    m_code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(source.constData()), PCRE2_SIZE(source.size()),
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
