#include "tvqbitbtn.h"

#include "designflag.h"

TVqbitBtn::TVqbitBtn(QWidget* parent)
    : TBitBtn(parent)
{
}

void TVqbitBtn::SetShowDesign(bool on)
{
    designer::setDesignFlag(this, m_design, on);
}

ui::HitZone TVqbitBtn::HitTest(const QPoint& pos) const
{
    return designer::hitTest(this, m_design, pos);
}
