/*
 * Keeps one window's geometry in the config store as twips, converting with the window's logical
 * DPI on each save and restore. restore() reads the stored values and keeps the window's own for
 * anything unusable. It then passes the rectangle through fitOnScreens() against the screens'
 * available areas, so the window lands whole on one screen. save() does the reverse conversion and
 * skips values past 16 bits.
 */
#include "shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "base/ConfigStore.h"

namespace
{

constexpr double TwipsPerInch = 1440.0;

struct Twips {
    double perPixelX;
    double perPixelY;
};

Twips twipsOf(const QWidget &window)
{
    // Twips per pixel for each axis: at 96 dpi both are 1440 / 96 = 15.
    return { TwipsPerInch / window.logicalDpiX(), TwipsPerInch / window.logicalDpiY() };
}

bool fits16Bits(qint64 v)
{
    return v >= -32768 && v <= 32767;
}

qint64 area(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

WindowPlacement::WindowPlacement(ConfigStore &config, const QString &form)
    : m_config(config), m_group(QStringLiteral("FormLocation/") + form + QLatin1Char('/'))
{
}

void WindowPlacement::restore(QWidget &window) const
{
    const Twips twips = twipsOf(window);
    // A stored value in pixels, or the window's own when it is no 16-bit number.
    auto read = [this](const char *key, int current, double perPixel) {
        bool ok = false;
        const int v = m_config.value(m_group + QLatin1String(key)).toInt(&ok);
        // A text that is no integer, or lies outside 16 bits, keeps current; otherwise twips
        // become pixels, e.g. 1500 at 15 per pixel gives 100.
        return ok && fits16Bits(v) ? qRound(v / perPixel) : current;
    };
    const int top = read("Top", window.y(), twips.perPixelY);
    const int left = read("Left", window.x(), twips.perPixelX);
    int width = read("Width", window.width(), twips.perPixelX);
    int height = read("Height", window.height(), twips.perPixelY);
    if (width <= 0)
        width = window.width();
    if (height <= 0)
        height = window.height();
    bool ok = false;
    const int state = m_config.value(m_group + QStringLiteral("WindowState")).toInt(&ok);

    const QRect placed = fitOnScreens(QRect(left, top, width, height), availableScreens());
    window.move(placed.topLeft());
    window.resize(placed.size());
    // Maximised after the move and resize, so the fitted placement is the normal geometry
    // underneath.
    if (ok && state == 2)
        window.setWindowState(Qt::WindowMaximized);
}

void WindowPlacement::save(const QWidget &window) const
{
    if (window.isMinimized())
        return;
    if (window.isMaximized()) {
        m_config.setValue(m_group + QStringLiteral("WindowState"), QStringLiteral("2"));
        // Only the state is written: the previous Top, Left, Width and Height stay as stored, so
        // restore() puts the window back there before maximising it.
        return;
    }
    const Twips twips = twipsOf(window);
    auto store = [this](const char *key, int pixels, double perPixel) {
        const qint64 v = qRound64(pixels * perPixel);
        if (fits16Bits(v))
            m_config.setValue(m_group + QLatin1String(key), QString::number(v));
    };
    store("Top", window.y(), twips.perPixelY);
    store("Left", window.x(), twips.perPixelX);
    store("Width", window.width(), twips.perPixelX);
    store("Height", window.height(), twips.perPixelY);
    m_config.setValue(m_group + QStringLiteral("WindowState"), QStringLiteral("0"));
}

QRect WindowPlacement::fitOnScreens(const QRect &wanted, const QList<QRect> &screens)
{
    QSize size = wanted.size().expandedTo(MinimumSize);
    if (screens.isEmpty())
        return QRect(wanted.topLeft(), size);
    QRect screen = screens.first();
    // Starting at 0, a rectangle that overlaps no screen keeps the first one.
    qint64 best = 0;
    for (const QRect &s : screens) {
        const qint64 overlap = area(s.intersected(QRect(wanted.topLeft(), size)));
        if (overlap > best) {
            best = overlap;
            screen = s;
        }
    }
    // Example: wanted (1900, 100) at 400×300 on one screen (0, 0, 1920×1080); the size stays, and
    // x is bounded to 1920 − 400 = 1520, giving (1520, 100).
    size = size.boundedTo(screen.size());
    const int x = qBound(screen.left(), wanted.x(), screen.left() + screen.width() - size.width());
    const int y = qBound(screen.top(), wanted.y(), screen.top() + screen.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QList<QRect> WindowPlacement::availableScreens()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return screens;
}
