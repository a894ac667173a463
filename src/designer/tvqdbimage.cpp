/*
 * Gives the picture box its clInfoBk colour and leaves design flag and hit test to the shared
 * designer helpers.
 */
#include "tvqdbimage.h"

#include "designflag.h"

TVqdbimage::TVqdbimage(QWidget* parent)
    : TDBImage(parent)
{
    setColor(ui::clInfoBk);
}

void TVqdbimage::SetShowDesign(bool on)
{
    designer::setDesignFlag(this, m_design, on);
}

ui::HitZone TVqdbimage::HitTest(const QPoint& pos) const
{
    return designer::hitTest(this, m_design, pos);
}
