#include "tstatuspanel.h"

TStatusPanel::TStatusPanel(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedWidth(m_width);
}

void TStatusPanel::setPanelWidth(int width)
{
    if (m_width == width)
        return;
    m_width = width;
    setFixedWidth(width);
}

void TStatusPanel::setText(const QString& text)
{
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
}
