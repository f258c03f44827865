#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <list>
#include <memory>

class PcreCode;

// The compiled patterns recently used by this thread, most recent first; patterns that do not
// compile are kept too, so a bad pattern is not recompiled at every use.
class RegexCache
{
public:
    explicit RegexCache(qsizetype capacity = 64);
    ~RegexCache();
    RegexCache(const RegexCache &) = delete;
    RegexCache &operator=(const RegexCache &) = delete;

    // The compiled form of pattern with these PCRE2 options, compiled now when not cached.
    std::shared_ptr<const PcreCode> get(const QString &pattern, uint32_t compileOptions);
    qsizetype size() const { return qsizetype(m_entries.size()); }

    static RegexCache &forThisThread();

private:
    struct Entry {
        QString key;
        std::shared_ptr<const PcreCode> code;
    };
    qsizetype m_capacity;
    std::list<Entry> m_entries;
    QHash<QString, std::list<Entry>::iterator> m_index;
};
