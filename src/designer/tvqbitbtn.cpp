/*
 * Moves a button in and out of design mode through the shared designer helpers, and paints a
 * calendar picture in place of the date caption.
 */
#include "tvqbitbtn.h"

#include "designflag.h"

#include "glyphbutton.h"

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

void TVqbitBtn::paintEvent(QPaintEvent* event)
{
    if (text() == dateCaption())
        ui::paintIconInsteadOfText(this, ui::calendarIcon());
    else
        TBitBtn::paintEvent(event);
}
