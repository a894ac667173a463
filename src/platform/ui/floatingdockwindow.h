#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

// The small tool window in which an undocked control floats; its frame resizes the control.
// It deletes itself once the control has left it.
class FloatingDockWindow : public QWidget {
    Q_OBJECT
public:
    explicit FloatingDockWindow(QWidget* control);

    QWidget* control() const { return m_control; }

protected:
    void childEvent(QChildEvent* event) override;

private:
    QPointer<QWidget> m_control;
};

} // namespace ui
