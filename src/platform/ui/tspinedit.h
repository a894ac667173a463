/*
 * Offers a QSpinBox whose limits can be switched off, under its own property names.
 */
#pragma once

#include "control.h"

#include <QSpinBox>

// A number box. Min and max both 0 means no limit.
class TSpinEdit : public QSpinBox, public ui::Control<TSpinEdit> {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int minValue() const { return m_min; }
    void setMinValue(int value);
    int maxValue() const { return m_max; }
    void setMaxValue(int value);
    int increment() const { return singleStep(); }
    void setIncrement(int step) { setSingleStep(step); }

private:
    void applyRange();
    // Kept apart from QSpinBox's range, since minimum() gives the lowest int while both limits are
    // 0.
    int m_min = 0;
    int m_max = 0;
};
