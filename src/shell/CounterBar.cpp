/*
 * Builds the strip's widgets once (a thin progress bar in a fixed-height strip above a row of
 * captions, LCD counters and indicator labels), all as children that Qt deletes with the bar. The
 * setters only change what is shown: counters repaint and get a new accessible name only when
 * their value or caption actually changes, and indicators switch between a lit colour and Quiet.
 * The getters read the values back from the widgets themselves, so tests see exactly what is
 * displayed.
 */
#include "shell/CounterBar.h"

#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/DisplayFont.h"

// Grey text on the indicators' black background; every indicator starts in it and returns to it
// when its state goes off.
const QColor CounterBar::Quiet(180, 180, 180);

namespace {
constexpr int CaptionPoints = 9;
constexpr qreal IndicatorPoints = 9.75;
constexpr int ProgressHeight = 4;

// A widget's palette is copied, one role is changed and the copy is set back, so other roles and
// other widgets keep their colours.
void setColor(QWidget *w, QPalette::ColorRole role, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DisplayFont::proportional(CaptionPoints, true));
    setColor(label, QPalette::WindowText, Qt::white);
    return label;
}

// Black, framed, its text centred; lit by its text colour.
QLabel *indicator(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = DisplayFont::proportional(CaptionPoints, true);
    f.setPointSizeF(IndicatorPoints);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAutoFillBackground(true);
    label->setMargin(2);
    setColor(label, QPalette::Window, Qt::black);
    setColor(label, QPalette::WindowText, CounterBar::Quiet);
    return label;
}

QLCDNumber *counter(int digitCount, QWidget *parent)
{
    auto *lcd = new QLCDNumber(digitCount, parent);
    // Bold white segments on black: readable on the window's light blue.
    lcd->setSegmentStyle(QLCDNumber::Filled);
    lcd->setFrameStyle(QFrame::NoFrame);
    // Each digit gets 16 pixels; showValue keeps the same rule when a counter grows.
    lcd->setMinimumSize(16 * digitCount, 20);
    lcd->setAutoFillBackground(true);
    setColor(lcd, QPalette::Window, Qt::black);
    setColor(lcd, QPalette::WindowText, Qt::white);
    lcd->display(0);
    return lcd;
}

// A number too long for the counter's digits would leave the old one shown: the counter grows.
void showValue(QLCDNumber *lcd, int value, int minDigits)
{
    // The length includes a minus sign: with minDigits 4, the value 12345 needs 5 digits and
    // -25536 needs 6, so the counter widens to 80 or 96 pixels before the number is shown.
    const int needed = int(QString::number(value).size());
    const int digitCount = qMax(minDigits, needed);
    if (lcd->digitCount() != digitCount) {
        lcd->setDigitCount(digitCount);
        lcd->setMinimumWidth(16 * digitCount);
    } else if (lcd->intValue() == value) {
        return; // the reading tick sets the counters ten times a second: no repaint for nothing
    }
    lcd->display(value);
}

// A counter is known by its caption and value ("選択 3"), not by a bare number.
void name(QLCDNumber *lcd, const QString &caption)
{
    // Only a new name: each one is an event to a screen reader.
    const QString name = caption + QLatin1Char(' ') + QString::number(lcd->intValue());
    // The name is built from the value the counter now shows, so showValue must run first.
    if (lcd->accessibleName() != name)
        lcd->setAccessibleName(name);
}
} // namespace

CounterBar::CounterBar(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    // The bar lies in a strip of its own height, so that showing it moves nothing else.
    m_progressStrip = new QWidget(this);
    // The strip's height is fixed even while the bar inside it is hidden, so the row below never
    // shifts.
    m_progressStrip->setFixedHeight(ProgressHeight);
    m_progressBar = new QWidget(m_progressStrip);
    m_progressBar->setAutoFillBackground(true);
    setColor(m_progressBar, QPalette::Window, QColor(128, 255, 255));
    // The bar stays hidden until setProgressWidth receives a positive width.
    m_progressBar->hide();
    column->addWidget(m_progressStrip);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_currentCaption = caption(QStringLiteral("選択"), this);
    m_readCounter = counter(4, this);
    m_totalCaption = caption(QStringLiteral("ﾄｰﾀﾙ"), this);
    m_totalCounter = counter(4, this);
    m_volumeCounter = counter(2, this);
    m_speedCounter = counter(2, this);
    m_pitchCounter = counter(2, this);
    m_onlineIndicator = indicator(QStringLiteral("Online"), this);
    m_speakingIndicator = indicator(QStringLiteral("Speak"), this);
    m_downloadIndicator = indicator(QStringLiteral("Download"), this);
    row->addWidget(m_currentCaption);
    row->addWidget(m_readCounter);
    row->addWidget(m_totalCaption);
    row->addWidget(m_totalCounter);
    row->addSpacing(12);
    row->addWidget(caption(QStringLiteral("音量："), this));
    row->addWidget(m_volumeCounter);
    row->addWidget(caption(QStringLiteral("速度："), this));
    row->addWidget(m_speedCounter);
    row->addWidget(caption(QStringLiteral("ﾋﾟｯﾁ："), this));
    row->addWidget(m_pitchCounter);
    row->addStretch();
    row->setSpacing(6);
    row->addWidget(m_onlineIndicator);
    row->addWidget(m_speakingIndicator);
    row->addWidget(m_downloadIndicator);
    column->addLayout(row);
}

void CounterBar::setCounters(int current, int total, bool reading)
{
    const QString currentText = reading ? QStringLiteral("読上") : QStringLiteral("選択");
    const QString totalText = reading ? QStringLiteral("DL済") : QStringLiteral("ﾄｰﾀﾙ");
    // The values are cut to 16 bits before display: 40000 is shown as -25536 (40000 - 65536), and
    // the counter grows to six digits for it.
    showValue(m_readCounter, qint16(current), 4);
    showValue(m_totalCounter, qint16(total), 4);
    // Both captions always flip together with `reading`, so checking the first one is enough to
    // tell whether either needs new text.
    if (m_currentCaption->text() != currentText) {
        m_currentCaption->setText(currentText);
        m_totalCaption->setText(totalText);
    }
    name(m_readCounter, currentText);
    // Outside reading mode, the spoken name uses the full-width spelling of the half-width caption
    // that is shown.
    name(m_totalCounter, reading ? totalText : QStringLiteral("トータル"));
}

void CounterBar::setLevels(int vol, int spd, int pitch)
{
    showValue(m_volumeCounter, vol, 2);
    showValue(m_speedCounter, spd, 2);
    showValue(m_pitchCounter, pitch, 2);
    name(m_volumeCounter, QStringLiteral("音量"));
    name(m_speedCounter, QStringLiteral("速度"));
    name(m_pitchCounter, QStringLiteral("ピッチ"));
}

void CounterBar::setOnline(bool online)
{
    setColor(m_onlineIndicator, QPalette::WindowText, online ? QColor(Qt::yellow) : Quiet);
    m_onlineIndicator->setText(online ? QStringLiteral("Online") : QStringLiteral("Offline"));
}

void CounterBar::setSpeaking(bool speaking)
{
    setColor(m_speakingIndicator, QPalette::WindowText, speaking ? QColor(Qt::cyan) : Quiet);
}

void CounterBar::setProgressWidth(int width)
{
    setColor(m_downloadIndicator, QPalette::WindowText, width > 0 ? QColor(Qt::green) : Quiet);
    // The bar is placed inside the strip starting at its left edge; a negative width is clamped to
    // 0, and the bar is hidden in that case.
    m_progressBar->setGeometry(0, 0, qMax(0, width), ProgressHeight);
    m_progressBar->setVisible(width > 0);
}

int CounterBar::currentValue() const
{
    return m_readCounter->intValue();
}

int CounterBar::totalValue() const
{
    return m_totalCounter->intValue();
}

QString CounterBar::currentCaption() const
{
    return m_currentCaption->text();
}

QString CounterBar::totalCaption() const
{
    return m_totalCaption->text();
}

int CounterBar::progressWidth() const
{
    // Checks visibility relative to the strip rather than on screen, so the width can be read back
    // even when the window itself is not shown.
    return m_progressBar->isVisibleTo(m_progressStrip) ? m_progressBar->width() : 0;
}
