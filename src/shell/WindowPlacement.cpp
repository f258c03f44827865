#include "shell/WindowPlacement.h"

#include <QWidget>

#include "base/ConfigStore.h"

WindowPlacement::WindowPlacement(ConfigStore &config, const QString &form)
    : m_config(config), m_group(QStringLiteral("FormLocation/") + form + QLatin1Char('/'))
{
}

void WindowPlacement::restore(QWidget &window) const
{
    auto read = [this](const char *key, int current) {
        bool ok = false;
        const int v = m_config.value(m_group + QLatin1String(key)).toInt(&ok);
        return ok && v >= -32768 && v <= 32767 ? v : current;
    };
    const int top = read("Top", window.y());
    const int left = read("Left", window.x());
    const int width = read("Width", window.width());
    const int height = read("Height", window.height());
    const int state = read("WindowState", 0);
    window.move(left, top);
    if (width > 0 && height > 0)
        window.resize(width, height);
    if (state == 2)
        window.setWindowState(Qt::WindowMaximized);
}

void WindowPlacement::save(const QWidget &window) const
{
    if (window.isMinimized())
        return;
    if (window.isMaximized()) {
        m_config.setValue(m_group + QStringLiteral("WindowState"), QStringLiteral("2"));
        return;
    }
    m_config.setValue(m_group + QStringLiteral("Top"), QString::number(window.y()));
    m_config.setValue(m_group + QStringLiteral("Left"), QString::number(window.x()));
    m_config.setValue(m_group + QStringLiteral("Width"), QString::number(window.width()));
    m_config.setValue(m_group + QStringLiteral("Height"), QString::number(window.height()));
    m_config.setValue(m_group + QStringLiteral("WindowState"), QStringLiteral("0"));
}
