#pragma once

#include <QList>
#include <QRect>
#include <QString>

class ConfigStore;
class QWidget;

// A window's placement in the settings store ("FormLocation/<form>/"): Top, Left, Width and
// Height in twips (1/1440 inch; 15 to a pixel at 96 dpi), each a 16-bit decimal text, and
// WindowState ("2" maximised, "0" otherwise).
class WindowPlacement {
public:
    // The smallest window a stored size may give, in pixels (a screen smaller still gives its own).
    static constexpr QSize MinimumSize {320, 200};

    WindowPlacement(ConfigStore &config, const QString &form);

    // Moves and sizes the window as stored. Values that are no 16-bit number, and sizes that are
    // not positive, are not restored: the window keeps its own. Whatever is stored, the window ends
    // up whole on a screen.
    void restore(QWidget &window) const;
    // A minimised window is not saved; a maximised one only as maximised. Values that do not fit
    // 16 bits are not saved.
    void save(const QWidget &window) const;

    // The placement nearest to `wanted` that lies whole on one of the screens' areas: the one it
    // overlaps most, else the first; the size within MinimumSize and that screen's size.
    static QRect fitOnScreens(const QRect &wanted, const QList<QRect> &screens);
    // The areas of the screens that windows may take (without panels).
    static QList<QRect> availableScreens();

private:
    ConfigStore &m_config;
    QString m_group;
};
