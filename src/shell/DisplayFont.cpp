/*
 * Builds IPA font descriptions with a family fallback order (fixed-pitch first for fixed,
 * proportional first for proportional) and turns a stored size setting into points by matching it
 * against the font-size menu's comma-separated items.
 */
#include "shell/DisplayFont.h"

#include <QStringList>

#include "base/TextCompare.h"
#include "menu/MenuId.h"

namespace DisplayFont {

namespace {
QFont japanese(const QStringList &families, qreal pointSize)
{
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    return f;
}
} // namespace

QFont fixed(int pointSize)
{
    return japanese({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")}, pointSize);
}

QFont proportional(int pointSize, bool bold)
{
    QFont f = japanese({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}, pointSize);
    f.setBold(bold);
    return f;
}

int pointSize(const QString &setting)
{
    // A setting that matches none of the items falls back to DefaultPointSize (11).
    const QStringList sizes = menuItems(MenuId::FontSize).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &size : sizes) {
        if (TextCompare::equal(size, setting))
            return size.toInt();
    }
    return DefaultPointSize;
}

} // namespace DisplayFont
