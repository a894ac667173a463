/*
 * Takes a control out of its parent into a tool window of the same size, and ends that window when
 * the control is moved elsewhere.
 */
#include "floatingdockwindow.h"

#include <QChildEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

FloatingDockWindow::FloatingDockWindow(QWidget* control)
    : QWidget(nullptr, Qt::Tool)
    , m_control(control)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(control->objectName() + QStringLiteral("_float"));
    setWindowTitle(control->objectName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Read before the move, since the new parent and its layout may resize the control.
    const QSize size = control->size();
    control->setParent(this);
    layout->addWidget(control);
    control->show();
    resize(size);
}

void FloatingDockWindow::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildRemoved && event->child() == m_control.data()) {
        m_control = nullptr;
        // The event comes from within the control's reparenting, so the window is deleted later,
        // from the event loop.
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }
}

} // namespace ui
