#include "speech/ReadConv.h"

#include <QFile>

#include "base/Cp932.h"
#include "base/LineFile.h"

void ReadConv::load(const QString &path)
{
    QFile file(path);
    // One read of the whole file: a file replaced meanwhile gives the old or the new text.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    loadText(Cp932::decode(bytes));
}

void ReadConv::loadText(const QString &text)
{
    m_rules.clear();
    LineFile::forEachLine(text, [this](QStringView line) {
        Rule rule;
        if (parseLine(line, rule)) {
            Regex regex(rule.pattern, Regex::Global);
            m_rules.append({ std::move(rule), std::move(regex) });
        }
        return m_rules.size() < MaxRules;
    });
}

bool ReadConv::parseLine(QStringView line, Rule &rule)
{
    if (!line.startsWith(u'/'))
        return false;
    QString fields[2]; // pattern, replacement; the trailing field is ignored
    int field = 0;
    const qsizetype n = line.size();
    for (qsizetype i = 1; i < n; ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < n && line[i + 1] == u'/') {
            // "\/" is a slash inside the field and stays written so.
            if (field < 2)
                fields[field].append(line.sliced(i, 2));
            ++i;
        } else if (c == u'/') {
            if (++field > 2)
                return false;
        } else if (field < 2) {
            fields[field].append(c);
        }
    }
    if (field != 2)
        return false;
    rule.pattern = fields[0];
    rule.replacement = fields[1];
    return true;
}

QString ReadConv::convert(const QString &text) const
{
    // A rule that would make the text grow past this changes nothing: chained rules with "$'"
    // could otherwise grow it beyond any memory.
    const qsizetype maxLength = qMax(MinMaxLength, text.size() * GrowthLimit);
    QString result = text;
    for (const Compiled &compiled : m_rules) {
        QString next;
        if (compiled.regex.replaceWithin(result, compiled.rule.replacement, maxLength, next))
            result = std::move(next);
    }
    return result;
}
