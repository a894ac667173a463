/*
 * Keeps an inner widget just large enough for the shown controls on it, so that the scroll bars
 * reach them. The constructor and eventFilter() watch the inner widget and its direct children; a
 * change of their geometry or visibility leads to updateExtent(), which resizes the inner widget.
 * m_updating keeps that resize from starting another one inside itself.
 */
#include "tscrollbox.h"

#include <QChildEvent>
#include <QEvent>
#include <QTimer>

TScrollBox::TScrollBox(QWidget* parent)
    : QScrollArea(parent)
    , m_client(new QWidget)
{
    m_client->setObjectName(QStringLiteral("client"));
    setWidget(m_client);
    // With resizing on, the scroll area would set the client's size itself and override
    // updateExtent().
    setWidgetResizable(false);
    m_client->installEventFilter(this);
    m_client->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(true);
    // the box only holds controls: Tab goes from its last control to the window's next one
    setFocusPolicy(Qt::NoFocus);
}

QList<QWidget*> TScrollBox::controls() const
{
    return m_client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void TScrollBox::updateExtent()
{
    if (m_updating)
        return;
    m_updating = true;
    const QRect extent = controlsExtent().united(QRect(0, 0, 0, 0));
    const QSize area = viewport()->size();
    // QRect::right() is left + width - 1: a control at x 10 with width 50 has right 59 and needs
    // 60 pixels. With no shown control right() is -1, and the viewport size decides.
    m_client->resize(qMax(extent.right() + 1, area.width()), qMax(extent.bottom() + 1, area.height()));
    m_updating = false;
}

QRect TScrollBox::controlsExtent() const
{
    QRect extent;
    for (QWidget* w : controls())
        if (!w->isHidden())
            extent = extent.united(w->geometry());
    return extent;
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client) {
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
            // ChildAdded arrives while the child is still being constructed, before it has its
            // place, so measuring waits for the event loop.
            QTimer::singleShot(0, this, &TScrollBox::updateExtent);
        } else if (event->type() == QEvent::ChildRemoved) {
            QTimer::singleShot(0, this, &TScrollBox::updateExtent);
        }
    } else if (watched->parent() == m_client) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: updateExtent(); break;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateExtent();
}
