/*
 * Keeps m_down and Qt's checked state in step. A click reaches nextCheckState(), which goes
 * through setDown(), and a button going down has raiseGroup() lift its siblings of the same group.
 */
#include "tspeedbutton.h"

TSpeedButton::TSpeedButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
    if (!glyph.isNull())
        setIconSize(glyph.size());
}

void TSpeedButton::setGroupIndex(int index)
{
    m_groupIndex = index;
    setCheckable(index != 0);
    if (index == 0)
        setDown(false);
}

void TSpeedButton::setDown(bool down)
{
    if (m_groupIndex == 0)
        down = false;
    if (m_down == down)
        return;
    m_down = down;
    setChecked(down);
    if (down)
        raiseGroup();
}

void TSpeedButton::nextCheckState()
{
    if (m_groupIndex == 0)
        return;
    // Without allowAllUp a click on the down button leaves it down, so the group keeps its choice.
    if (m_down && !m_allowAllUp) {
        setChecked(true);
        return;
    }
    setDown(!m_down);
}

void TSpeedButton::raiseGroup()
{
    if (!parentWidget())
        return;
    for (TSpeedButton* other : parentWidget()->findChildren<TSpeedButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
            // m_down is cleared before setChecked(), so a slot on toggled() already reads down()
            // as false.
            other->m_down = false;
            other->setChecked(false);
        }
}
