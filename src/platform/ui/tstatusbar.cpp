/*
 * Builds a bar whose last panel stretches; addPanel() turns the former last panel into one of
 * fixed width. setSimplePanel() swaps the panels for a single message and back.
 */
#include "tstatusbar.h"

#include "tstatuspanel.h"

#include <QEvent>

TStatusBar::TStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

TStatusPanel* TStatusBar::addPanel(int width, const QString& text)
{
    auto* panel = new TStatusPanel(this);
    panel->setObjectName(QStringLiteral("panel%1").arg(m_panels.size()));
    panel->setPanelWidth(width);
    panel->setText(text);
    // the panels keep their widths; the last one also takes the rest of the bar
    if (!m_panels.isEmpty()) {
        TStatusPanel* last = m_panels.last();
        // The stretch factor is given when a widget is added, so the panel is taken out and put
        // back with 0. removeWidget() hides it, hence the show() below.
        removeWidget(last);
        addWidget(last, 0);
        last->setMinimumWidth(last->fittedWidth());
        last->setMaximumWidth(last->fittedWidth());
        last->show();
    }
    panel->setMinimumWidth(panel->fittedWidth());
    // setPanelWidth() may have fixed the width; without lifting the maximum the panel could not
    // stretch.
    panel->setMaximumWidth(QWIDGETSIZE_MAX);
    addWidget(panel, 1);
    m_panels.append(panel);
    return panel;
}

void TStatusBar::clearPanels()
{
    qDeleteAll(m_panels);
    m_panels.clear();
}

void TStatusBar::setSimplePanel(bool on)
{
    m_simple = on;
    for (TStatusPanel* p : m_panels)
        p->setVisible(!on);
    if (on)
        showMessage(m_simpleText);
    else
        clearMessage();
}

void TStatusBar::setSimpleText(const QString& text)
{
    m_simpleText = text;
    if (m_simple)
        showMessage(text);
}

bool TStatusBar::event(QEvent* event)
{
    // Returning true ends the event here, before QStatusBar would show the tip as a message.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QStatusBar::event(event);
}
