#pragma once

#include <QLabel>

// A panel of a TStatusBar: a text in a fixed width (the last panel takes what is left). A text
// wider than the panel's width widens the panel to it, so no text is cut.
class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget* parent = nullptr);

    int panelWidth() const { return m_width; }
    void setPanelWidth(int width);
    // returns early when the text is unchanged, so a clock can set it on every idle call
    void setText(const QString& text);
    // the panel's width, or what its text needs when that is more
    int fittedWidth() const;

private:
    int m_width = 50;
};
