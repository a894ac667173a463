#pragma once

#include "control.h"

#include <QScrollArea>

// A scrolling area for controls placed at given positions. Controls go on client(); the scroll
// range follows the controls' extent as they are added, moved and resized.
class TScrollBox : public QScrollArea, public ui::Control<TScrollBox> {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* parent = nullptr);

    QWidget* client() const { return m_client; }
    // The controls on client(), in creation order.
    QList<QWidget*> controls() const;
    int controlCount() const { return controls().size(); }
    // Sizes client() to the controls' extent (at least the visible area).
    void updateExtent();
    // The rectangle the shown controls cover on client().
    QRect controlsExtent() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_client;
    bool m_updating = false;
};
