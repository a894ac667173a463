/*
 * Adds relative steps to Qt's progress bar. Both step methods go through setPosition(), so the
 * range is enforced in one place.
 */
#pragma once

#include "control.h"

#include <QProgressBar>

// A progress bar with a position between min and max that steps by `step`.
class TProgressBar : public QProgressBar, public ui::Control<TProgressBar> {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    int min() const { return minimum(); }
    void setMin(int value) { setMinimum(value); }
    int max() const { return maximum(); }
    void setMax(int value) { setMaximum(value); }
    int position() const { return value(); }
    // QProgressBar ignores a value outside its range, so the position is limited first: from 95 in
    // 0 to 100, a step of 10 asks for 105 and ends at 100.
    void setPosition(int position) { setValue(qBound(minimum(), position, maximum())); }
    int step() const { return m_step; }
    void setStep(int step) { m_step = step; }
    void stepIt() { setPosition(value() + m_step); }
    void stepBy(int delta) { setPosition(value() + delta); }
    bool smooth() const { return m_smooth; }
    void setSmooth(bool on) { m_smooth = on; }

private:
    int m_step = 10;
    bool m_smooth = false;
};
