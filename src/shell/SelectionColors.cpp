/*
 * Edits roles of the application palette and puts back the palette kept by save. restore does
 * nothing unless set ran since the last save or restore.
 */
#include "shell/SelectionColors.h"

#include <QApplication>

void SelectionColors::save()
{
    m_saved = QApplication::palette();
    m_changed = false;
}

void SelectionColors::set(QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = QApplication::palette();
    palette.setColor(role, color);
    QApplication::setPalette(palette);
    m_changed = true;
}

void SelectionColors::restore()
{
    if (m_changed)
        QApplication::setPalette(m_saved);
    m_changed = false;
}
