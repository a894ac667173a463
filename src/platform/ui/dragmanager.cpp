/*
 * Runs one drag at a time between registered widgets, with tables of sources, drop targets and
 * dock sites keyed by widget pointer. The event filter on a source turns mouse events into
 * beginDrag(), dragMove() and endDrag(), which code can also call directly. targetAt() finds who
 * takes the drag: a drop target by asking its drag-over handler, a dock site by its registration
 * alone. endDrag() then docks, floats or drops the source and calls its end handler; cancelDrag()
 * calls that handler with no target.
 */
#include "dragmanager.h"

#include "floatingdockwindow.h"
#include "tscrollbox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

namespace {

DragManager* g_manager = nullptr;

} // namespace

DragManager::DragManager(QObject* parent)
    : QObject(parent)
{
}

DragManager* DragManager::instance()
{
    if (!g_manager) {
        g_manager = new DragManager(QCoreApplication::instance());
        // The application owns the manager and deletes it; resetting the pointer keeps instance()
        // from returning a dead object.
        connect(g_manager, &QObject::destroyed, [] { g_manager = nullptr; });
    }
    return g_manager;
}

// Runs from destroyed(), when the QWidget part of the object is already gone, so the pointer
// serves only as a hash key and must not be dereferenced. A qobject_cast would fail at this point.
void DragManager::forget(QObject* object)
{
    auto* w = static_cast<QWidget*>(object);
    m_targets.remove(w);
    m_sources.remove(w);
    m_dockSites.remove(w);
}

void DragManager::setDragMode(QWidget* control, bool automatic, Kind kind)
{
    DragManager* m = instance();
    const bool known = m->m_sources.contains(control);
    Source& s = m->m_sources[control];
    s.automatic = automatic;
    s.kind = kind;
    // Later calls only change mode and kind; the connection and the filter are set up once per
    // source entry.
    if (!known) {
        connect(control, &QObject::destroyed, m, &DragManager::forget);
        control->installEventFilter(m);
        // The mouse events of a scroll area go to its viewport, so that needs the filter as well.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            area->viewport()->installEventFilter(m);
    }
}

bool DragManager::isAutomatic(const QWidget* control)
{
    const auto it = instance()->m_sources.constFind(const_cast<QWidget*>(control));
    return it != instance()->m_sources.cend() && it->automatic;
}

DragManager::Kind DragManager::dragKind(const QWidget* control)
{
    const auto it = instance()->m_sources.constFind(const_cast<QWidget*>(control));
    return it != instance()->m_sources.cend() ? it->kind : Kind::Drag;
}

void DragManager::setDropTarget(QWidget* target, DragOverHandler over, DropHandler drop)
{
    DragManager* m = instance();
    if (!m->m_targets.contains(target) && !m->m_sources.contains(target) && !m->m_dockSites.contains(target))
        connect(target, &QObject::destroyed, m, &DragManager::forget);
    m->m_targets[target] = Target{std::move(over), std::move(drop)};
}

void DragManager::clearDropTarget(QWidget* target)
{
    instance()->m_targets.remove(target);
}

void DragManager::setOnEndDrag(QWidget* source, EndDragHandler handler)
{
    DragManager* m = instance();
    // Registering through setDragMode() also installs the filter and the cleanup on destruction,
    // which a bare table entry would lack.
    if (!m->m_sources.contains(source)) {
        setDragMode(source, false);
    }
    m->m_sources[source].endDrag = std::move(handler);
}

void DragManager::setDockSite(QWidget* site, bool on)
{
    DragManager* m = instance();
    if (on) {
        if (!m->m_targets.contains(site) && !m->m_sources.contains(site) && !m->m_dockSites.contains(site))
            connect(site, &QObject::destroyed, m, &DragManager::forget);
        m->m_dockSites[site] = true;
    } else {
        m->m_dockSites.remove(site);
    }
}

bool DragManager::isDockSite(const QWidget* site)
{
    return instance()->m_dockSites.value(const_cast<QWidget*>(site), false);
}

QWidget* DragManager::dockClient(QWidget* site)
{
    if (auto* box = qobject_cast<TScrollBox*>(site))
        return box->client();
    return site;
}

void DragManager::manualDock(QWidget* control, QWidget* site, const QPoint& pos)
{
    QWidget* client = dockClient(site);
    // Changing the parent hides the widget and can change its size, hence the saved size here and
    // the show() below.
    const QSize size = control->size();
    if (control->parentWidget() != client) {
        control->setParent(client);
        control->resize(size);
    }
    control->move(pos);
    control->show();
    control->raise();
}

QWidget* DragManager::manualFloat(QWidget* control, const QPoint& globalPos)
{
    if (QWidget* existing = floatingWindow(control)) {
        existing->move(globalPos);
        return existing;
    }
    auto* window = new FloatingDockWindow(control);
    window->move(globalPos);
    window->show();
    return window;
}

QWidget* DragManager::floatingWindow(const QWidget* control)
{
    return qobject_cast<FloatingDockWindow*>(control->parentWidget());
}

void DragManager::beginDrag(QWidget* control, const QPoint& grabOffset, Kind kind)
{
    // Ending the old drag first pops its override cursor and tells its source. Each beginDrag()
    // pushes one cursor, which endDrag() or cancelDrag() pops.
    if (m_source)
        cancelDrag();
    m_source = control;
    m_grabOffset = grabOffset;
    m_kind = kind;
    QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
}

QWidget* DragManager::targetAt(const QPoint& globalPos, QPoint* localPos) const
{
    if (!m_source)
        return nullptr;
    QWidget* floating = floatingWindow(m_source);
    const bool wasTransparent = m_source->testAttribute(Qt::WA_TransparentForMouseEvents);
    // The source usually lies under the mouse. While it is transparent for mouse events, childAt()
    // looks past it to the widget below; the previous setting is restored at the end.
    m_source->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The source's own floating window is skipped, or it would hide the dock site beneath it.
        if (!top->isVisible() || top == floating || !top->geometry().contains(globalPos))
            continue;
        QWidget* w = top->childAt(top->mapFromGlobal(globalPos));
        if (!w)
            w = top;
        // Climbs from the innermost widget to the nearest ancestor that takes the drag, so a
        // target that refuses leaves the choice to its parents.
        for (; w; w = w->parentWidget()) {
            if (w == m_source.data())
                continue;
            const bool site = m_kind == Kind::Dock ? isDockSite(w) : m_targets.contains(w);
            if (!site)
                continue;
            QPoint local = w->mapFromGlobal(globalPos);
            if (m_kind == Kind::Drag) {
                const Target& t = m_targets[w];
                // The handler is asked on every dragMove() and once more by endDrag(), so it
                // should only answer, not act.
                if (!t.over || !t.over(w, m_source, local))
                    continue;
            } else {
                // The drop point is measured in the client, which moves when scrolled: with the
                // client at y -40 in the site, a point at y 10 of the site becomes y 50.
                local = dockClient(w)->mapFromGlobal(globalPos);
            }
            found = w;
            if (localPos)
                *localPos = local;
            break;
        }
        if (found)
            break;
    }
    m_source->setAttribute(Qt::WA_TransparentForMouseEvents, wasTransparent);
    return found;
}

bool DragManager::dragMove(const QPoint& globalPos)
{
    if (!m_source)
        return false;
    const bool accepted = targetAt(globalPos) != nullptr;
    // Replaces the cursor pushed by beginDrag() instead of stacking another, so a single restore
    // is enough.
    QGuiApplication::changeOverrideCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    return accepted;
}

QWidget* DragManager::endDrag(const QPoint& globalPos)
{
    if (!m_source)
        return nullptr;
    QPoint local;
    // Must come before m_source is cleared, because targetAt() finds nothing without a source.
    QWidget* target = targetAt(globalPos, &local);
    QPointer<QWidget> source = m_source;
    const Kind kind = m_kind;
    const QPoint grab = m_grabOffset;
    // The drag is over before any handler runs, so a handler sees isDragging() as false and may
    // begin a new drag.
    m_source = nullptr;
    QGuiApplication::restoreOverrideCursor();

    if (kind == Kind::Dock) {
        // Subtracting the grab offset keeps the grabbed point under the mouse: grabbed at (10, 5)
        // and dropped at (100, 60), the control lands at (90, 55).
        if (target)
            manualDock(source, target, local - grab);
        else
            manualFloat(source, globalPos - grab);
    } else if (target) {
        // A copy, so the drop handler can change or clear its own registration while it runs.
        const Target t = m_targets.value(target);
        if (t.drop)
            t.drop(target, source, local);
    }
    // The drop handler may have deleted the source; the QPointer is then null and no end is
    // reported. A control left floating reports a null target and position (0, 0).
    if (source) {
        const auto it = m_sources.constFind(source.data());
        if (it != m_sources.cend() && it->endDrag)
            it->endDrag(source, target, local);
    }
    return target;
}

void DragManager::cancelDrag()
{
    if (!m_source)
        return;
    QPointer<QWidget> source = m_source;
    m_source = nullptr;
    QGuiApplication::restoreOverrideCursor();
    const auto it = m_sources.constFind(source.data());
    if (it != m_sources.cend() && it->endDrag)
        it->endDrag(source, nullptr, {});
}

QWidget* DragManager::sourceFor(QObject* watched) const
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return nullptr;
    if (m_sources.contains(w))
        return w;
    // Maps a viewport back to its registered scroll area, so both share one Source entry.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w && m_sources.contains(area))
        return area;
    return nullptr;
}

bool DragManager::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* control = sourceFor(watched);
    if (!control)
        return false;
    Source& s = m_sources[control];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (s.automatic && e->button() == Qt::LeftButton) {
            s.pressed = true;
            s.pressPos = e->globalPosition().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_source == control) {
            dragMove(e->globalPosition().toPoint());
            return true;
        }
        // The distance is |dx| + |dy|: with a start distance of 10, a move of (6, 4) starts the
        // drag and (5, 4) does not.
        if (s.pressed && (e->buttons() & Qt::LeftButton)
            && (e->globalPosition().toPoint() - s.pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            s.pressed = false;
            // The offset comes from the press position, not the current one, so the control does
            // not jump by the distance already moved.
            beginDrag(control, control->mapFromGlobal(s.pressPos), s.kind);
            dragMove(e->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        s.pressed = false;
        if (m_source == control && e->button() == Qt::LeftButton) {
            endDrag(e->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        if (m_source == control && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelDrag();
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace ui
