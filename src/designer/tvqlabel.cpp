/*
 * Leaves the label's design flag and hit test to the shared designer helpers.
 */
#include "tvqlabel.h"

#include "designflag.h"

TVqLabel::TVqLabel(QWidget* parent)
    : TLabel(parent)
{
}

void TVqLabel::SetShowDesign(bool on)
{
    designer::setDesignFlag(this, m_design, on);
}

ui::HitZone TVqLabel::HitTest(const QPoint& pos) const
{
    return designer::hitTest(this, m_design, pos);
}
