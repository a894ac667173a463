/*
 * Gives the edit its clInfoBk colour and leaves the design flag and hit test to the shared
 * designer helpers.
 */
#include "tvqdbedit.h"

#include "designflag.h"

TVqdbedit::TVqdbedit(QWidget* parent)
    : TDBEdit(parent)
{
    setColor(ui::clInfoBk);
}

void TVqdbedit::SetShowDesign(bool on)
{
    designer::setDesignFlag(this, m_design, on);
}

ui::HitZone TVqdbedit::HitTest(const QPoint& pos) const
{
    return designer::hitTest(this, m_design, pos);
}
