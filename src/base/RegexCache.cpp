/*
 * Keeps a bounded least-recently-used cache of compiled patterns. The list holds entries most
 * recent first, and the hash maps each key to its list node. A hit splices the node to the front;
 * list iterators stay valid, so the hash needs no update. A miss compiles, inserts at the front
 * and evicts the back entry once capacity is exceeded.
 */
#include "RegexCache.h"

#include "PcreCode.h"

RegexCache::RegexCache(qsizetype capacity)
    : m_capacity(qMax<qsizetype>(capacity, 1))
{
}

RegexCache::~RegexCache() = default;

std::shared_ptr<const PcreCode> RegexCache::get(const QString &pattern, uint32_t compileOptions)
{
    // Hex digits contain no colon, so the first colon always ends the options and distinct option
    // and pattern pairs give distinct keys: options 0x80 with "a:b" gives "80:a:b".
    const QString key = QString::number(compileOptions, 16) + QLatin1Char(':') + pattern;
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        m_entries.splice(m_entries.begin(), m_entries, found.value());
        return m_entries.front().code;
    }
    auto code = std::make_shared<const PcreCode>(pattern, compileOptions);
    m_entries.push_front(Entry { key, code });
    m_index.insert(key, m_entries.begin());
    if (qsizetype(m_entries.size()) > m_capacity) {
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
    return code;
}

RegexCache &RegexCache::forThisThread()
{
    thread_local RegexCache cache;
    return cache;
}
