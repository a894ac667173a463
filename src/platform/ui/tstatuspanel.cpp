/*
 * A label that holds the width asked for and grows when its text needs more, as measured by
 * fittedWidth().
 */
#include "tstatuspanel.h"

#include <QFontMetrics>

TStatusPanel::TStatusPanel(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedWidth(m_width);
}

int TStatusPanel::fittedWidth() const
{
    const int needed = fontMetrics().horizontalAdvance(text()) + 2 * frameWidth() + 2 * margin() + 6;
    // With a panel width of 50, a text needing 62 pixels gives 62 and one needing 40 gives 50.
    return qMax(m_width, needed);
}

void TStatusPanel::setPanelWidth(int width)
{
    if (m_width == width)
        return;
    m_width = width;
    setFixedWidth(fittedWidth());
}

void TStatusPanel::setText(const QString& text)
{
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    const int width = fittedWidth();
    // The limits are only raised here, so a shorter text does not make the panel jump back.
    if (minimumWidth() < width)
        setMinimumWidth(width);
    // the last panel takes the rest of the bar and has no maximum
    if (maximumWidth() < width)
        setMaximumWidth(width);
}
