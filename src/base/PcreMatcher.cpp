/*
 * Runs a compiled PcreCode against QStrings. Each matcher owns match data sized for the pattern's
 * groups, while the limits and the JIT stack come from one match context per thread. find fills
 * that data and records whether a failure came from a limit or an error rather than no match.
 * start and end then read group offsets from that data.
 */
#include "PcreMatcher.h"

namespace
{

// The limits and JIT stack of this thread's matches.
class MatchContext
{
public:
    MatchContext()
        : m_context(pcre2_match_context_create_16(nullptr))
        , m_jitStack(pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr))
    {
        if (!m_context)
            return;
        pcre2_set_match_limit_16(m_context, PcreMatcher::MatchLimit);
        pcre2_set_depth_limit_16(m_context, PcreMatcher::MatchLimit);
        // 64 * 1024 KiB is 64 MiB.
        pcre2_set_heap_limit_16(m_context, 64 * 1024); // KiB, for the interpreter's backtracking frames
        if (m_jitStack)
            pcre2_jit_stack_assign_16(m_context, nullptr, m_jitStack);
    }
    ~MatchContext()
    {
        pcre2_match_context_free_16(m_context);
        pcre2_jit_stack_free_16(m_jitStack);
    }
    MatchContext(const MatchContext &) = delete;
    MatchContext &operator=(const MatchContext &) = delete;
    pcre2_match_context_16 *get() const { return m_context; }

private:
    pcre2_match_context_16 *m_context;
    pcre2_jit_stack_16 *m_jitStack;
};

pcre2_match_context_16 *threadMatchContext()
{
    // Created on a thread's first match and freed when the thread ends, so threads never share one
    // JIT stack.
    thread_local MatchContext context;
    return context.get();
}

} // namespace

PcreMatcher::PcreMatcher(const PcreCode &code)
    : m_code(code)
    , m_data(code.isValid() ? pcre2_match_data_create_from_pattern_16(code.code(), nullptr) : nullptr)
{
}

PcreMatcher::~PcreMatcher()
{
    pcre2_match_data_free_16(m_data);
}

bool PcreMatcher::find(const QString &subject, qsizetype offset)
{
    m_limitHit = false;
    pcre2_match_context_16 *context = threadMatchContext();
    // offset may equal the subject's size, where only an empty match can be found.
    if (!m_data || !context || offset < 0 || offset > subject.size())
        return false;
    // The pattern is compiled with PCRE2_MATCH_INVALID_UTF: lone surrogates are barriers, never read past.
    const auto text = reinterpret_cast<PCRE2_SPTR16>(subject.constData());
    int rc = pcre2_match_16(
        m_code.code(), text, PCRE2_SIZE(subject.size()), PCRE2_SIZE(offset), 0, m_data, context);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) // deep recursion: the interpreter keeps its frames on the heap
        rc = pcre2_match_16(m_code.code(), text, PCRE2_SIZE(subject.size()), PCRE2_SIZE(offset), PCRE2_NO_JIT,
            m_data, context);
    if (rc >= 0)
        return true;
    // Any negative code other than no match, such as a hit match, depth or heap limit, sets the
    // flag.
    m_limitHit = rc != PCRE2_ERROR_NOMATCH;
    return false;
}

qsizetype PcreMatcher::start(int group) const
{
    if (!m_data || group < 0 || uint32_t(group) >= pcre2_get_ovector_count_16(m_data))
        return -1;
    // Group g's offsets sit at 2g and 2g+1 in the ovector; a group that did not take part holds
    // PCRE2_UNSET and gives -1.
    const PCRE2_SIZE value = pcre2_get_ovector_pointer_16(m_data)[2 * group];
    return value == PCRE2_UNSET ? -1 : qsizetype(value);
}

qsizetype PcreMatcher::end(int group) const
{
    if (!m_data || group < 0 || uint32_t(group) >= pcre2_get_ovector_count_16(m_data))
        return -1;
    const PCRE2_SIZE value = pcre2_get_ovector_pointer_16(m_data)[2 * group + 1];
    return value == PCRE2_UNSET ? -1 : qsizetype(value);
}
