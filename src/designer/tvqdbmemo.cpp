/*
 * Gives the memo its clInfoBk colour and leaves the design flag and hit test to the shared
 * designer helpers.
 */
#include "tvqdbmemo.h"

#include "designflag.h"

TVqdbmemo::TVqdbmemo(QWidget* parent)
    : TDBMemo(parent)
{
    setColor(ui::clInfoBk);
}

void TVqdbmemo::SetShowDesign(bool on)
{
    designer::setDesignFlag(this, m_design, on);
}

ui::HitZone TVqdbmemo::HitTest(const QPoint& pos) const
{
    return designer::hitTest(this, m_design, pos);
}
