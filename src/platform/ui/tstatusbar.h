#pragma once

#include "control.h"

#include <QStatusBar>

class TStatusPanel;

// A status bar of panels, left to right, each with a width and a text. Hints never show here:
// the bar takes no status tips.
class TStatusBar : public QStatusBar, public ui::Control<TStatusBar> {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    TStatusPanel* addPanel(int width, const QString& text = {});
    int panelCount() const { return m_panels.size(); }
    TStatusPanel* panel(int index) const { return m_panels.value(index); }
    void clearPanels();

    bool simplePanel() const { return m_simple; }
    void setSimplePanel(bool on);
    QString simpleText() const { return m_simpleText; }
    void setSimpleText(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    QList<TStatusPanel*> m_panels;
    bool m_simple = false;
    QString m_simpleText;
};
