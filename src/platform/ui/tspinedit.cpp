/*
 * Stores the two limits and applies them together after each change.
 */
#include "tspinedit.h"

#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent)
    : QSpinBox(parent)
{
    // QSpinBox starts with the range 0 to 99, so the unlimited range has to be set here.
    applyRange();
}

void TSpinEdit::setMinValue(int value)
{
    m_min = value;
    applyRange();
}

void TSpinEdit::setMaxValue(int value)
{
    m_max = value;
    applyRange();
}

void TSpinEdit::applyRange()
{
    if (m_min == 0 && m_max == 0)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(m_min, m_max);
}
