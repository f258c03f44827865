#pragma once

#include <QFont>
#include <QString>

// The Japanese fonts the window draws in (IPA fonts, installed with the program) and the
// point size the user chose.
namespace DisplayFont {

constexpr int DefaultPointSize = 11;

// The fixed-pitch Japanese font: the list's right-aligned numbers line up in it.
QFont fixed(int pointSize);
// The proportional Japanese font, for captions and indicators.
QFont proportional(int pointSize, bool bold);
// The size of a font-size setting: one of the font-size menu's items (compared as text),
// else the default, so garbage in the store still gives a readable window.
int pointSize(const QString &setting);

} // namespace DisplayFont
