#pragma once

#include <QColor>
#include <QPalette>

// The selection colours of every window of the program: the application palette's Highlight
// and HighlightedText roles. The palette found at start is kept and put back at the end.
class SelectionColors {
public:
    // Keeps the application palette as it is now.
    void save();
    // One role, in every colour group, of the application palette.
    void set(QPalette::ColorRole role, const QColor &color);
    // Puts the kept palette back.
    void restore();

private:
    QPalette m_saved;
    bool m_changed = false;
};
