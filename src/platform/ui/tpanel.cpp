/*
 * Draws a frame derived from two bevel settings and a caption on top of it. Qt's frame has one
 * style, so the two bevels are merged into it whenever either changes.
 */
#include "tpanel.h"

#include <QPainter>

TPanel::TPanel(QWidget* parent)
    : QFrame(parent)
{
    // The default bevels are only member values until they are applied to the frame.
    applyBevels();
}

void TPanel::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void TPanel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TPanel::setBevelOuter(Bevel bevel)
{
    m_outer = bevel;
    applyBevels();
}

void TPanel::setBevelInner(Bevel bevel)
{
    m_inner = bevel;
    applyBevels();
}

void TPanel::applyBevels()
{
    // The outer bevel decides the look and the inner one counts only without it. Outer raised with
    // inner lowered gives a raised frame of width 2; a single bevel gives width 1.
    const Bevel b = m_outer != bvNone ? m_outer : m_inner;
    if (b == bvNone) {
        setFrameStyle(QFrame::NoFrame);
        return;
    }
    setFrameStyle(QFrame::Panel | (b == bvRaised ? QFrame::Raised : QFrame::Sunken));
    setLineWidth(m_outer != bvNone && m_inner != bvNone ? 2 : 1);
}

void TPanel::paintEvent(QPaintEvent* event)
{
    // The frame is painted first so that the caption lies over it.
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    // The text keeps 2 pixels from each side, and `&` underlines the character after it.
    p.drawText(contentsRect().adjusted(2, 0, -2, 0), int(m_alignment) | Qt::TextShowMnemonic, m_caption);
}
