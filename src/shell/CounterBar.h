#pragma once

#include <QWidget>

class QLCDNumber;
class QLabel;

// The strip above the message box: the download progress bar, the counters of the current
// item, the total and the three voice levels, and the online / speaking / download indicators.
class CounterBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CounterBar)
public:
    explicit CounterBar(QWidget *parent = nullptr);

    // Current item and total (as 16-bit numbers); captions "読上"/"DL済" while reading.
    void setCounters(int current, int total, bool reading);
    void setLevels(int vol, int spd, int pitch);
    void setOnline(bool online);
    void setSpeaking(bool speaking);
    // The bar is `width` pixels long; 0 hides it and the download indicator goes quiet.
    void setProgressWidth(int width);

    // For tests: the shown numbers and captions.
    int currentValue() const;
    int totalValue() const;
    QString currentCaption() const;
    QString totalCaption() const;
    int progressWidth() const;

    static const QColor Quiet; // an indicator that is off

private:
    QLabel *m_currentCaption = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLCDNumber *m_readCounter = nullptr;
    QLCDNumber *m_totalCounter = nullptr;
    QLCDNumber *m_volumeCounter = nullptr;
    QLCDNumber *m_speedCounter = nullptr;
    QLCDNumber *m_pitchCounter = nullptr;
    QLabel *m_onlineIndicator = nullptr;
    QLabel *m_speakingIndicator = nullptr;
    QLabel *m_downloadIndicator = nullptr;
    QWidget *m_progressStrip = nullptr;
    QWidget *m_progressBar = nullptr;
};
