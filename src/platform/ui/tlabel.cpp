/*
 * Keeps the auto-size flag and fits the label to its content when the flag is switched on.
 */
#include "tlabel.h"

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
}

void TLabel::setAutoSize(bool on)
{
    if (m_autoSize == on)
        return;
    m_autoSize = on;
    if (on)
        adjustSize();
}
