/*
 * Validates names that come from outside and joins program paths under a working folder. Names are
 * rejected for separators, dot names, control characters or unpaired surrogates. resolve
 * normalizes separators, refuses absolute and drive paths, and folds "." and ".." itself. The
 * result is therefore always workdir followed by plain components.
 */
#include "SafePath.h"

#include <QDir>
#include <QStringList>

namespace
{

bool hasControlOrBrokenText(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.unicode() < 0x20)
            return true;
        // A valid pair is skipped whole, so only a surrogate without its partner is refused.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // An unpaired surrogate has no UTF-8 form: two different names would meet in one file.
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

bool SafePath::isSafeComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (hasControlOrBrokenText(name))
        return false;
    // The limit counts UTF-8 bytes, not UTF-16 units: 100 kanji take 300 bytes and are refused.
    return name.toUtf8().size() <= 255;
}

bool SafePath::isThreadKey(QStringView key)
{
    if (key.isEmpty() || key.size() > 32)
        return false;
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString SafePath::resolve(const QString &workdir, const QString &relative)
{
    if (workdir.isEmpty() || hasControlOrBrokenText(relative))
        return QString();
    QString path = relative;
    // Unifying separators lets the drive test and the split below handle Windows-style paths too.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Absolute here, or a Windows drive path ("C:/..."): never inside workdir.
    const bool drive = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).unicode() < 0x80
        && path.at(0).isLetter();
    if (path.startsWith(QLatin1Char('/')) || drive)
        return QString();
    QStringList parts;
    // SkipEmptyParts drops the empty components of "a//b" or a trailing slash.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." with nothing left to remove would climb above workdir. "a/../../b" fails
            // here, while "a/./../b" resolves to "b".
            if (parts.isEmpty())
                return QString();
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    // cleanPath normalizes workdir. A root "/" already ends in a slash, which the check below
    // keeps from doubling.
    QString base = QDir::cleanPath(workdir);
    if (parts.isEmpty())
        return base;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + parts.join(QLatin1Char('/'));
}
