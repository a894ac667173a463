#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace ui {

// Dragging controls within the application, as the windows expect it: a drag carries its source
// control (not a copy of data), a target accepts it in its drag-over handler and takes it in its
// drop handler, and the source hears where it ended.
//
// Dock drags move the control itself: dropped on a dock site it is re-parented there at the drop
// point (keeping where it was grabbed); dropped anywhere else it floats in a small window of its
// own, whose frame resizes it; dragged from there back over a dock site it docks again.
//
// A control in automatic drag mode starts a drag when the left button is pressed on it and the
// mouse moves a few pixels; the drag follows the mouse and ends where the button is released.
// Code and tests can run the same steps with beginDrag(), dragMove() and endDrag().
class DragManager : public QObject {
    Q_OBJECT
public:
    enum class Kind { Drag, Dock };

    // target-local position; answers whether the target takes the source
    using DragOverHandler = std::function<bool(QWidget* target, QObject* source, const QPoint& pos)>;
    using DropHandler = std::function<void(QWidget* target, QObject* source, const QPoint& pos)>;
    // target is nullptr when the drag ended over nothing that took it
    using EndDragHandler = std::function<void(QWidget* source, QWidget* target, const QPoint& pos)>;

    static DragManager* instance();

    static void setDragMode(QWidget* control, bool automatic, Kind kind = Kind::Drag);
    static bool isAutomatic(const QWidget* control);
    static Kind dragKind(const QWidget* control);

    static void setDropTarget(QWidget* target, DragOverHandler over, DropHandler drop);
    static void clearDropTarget(QWidget* target);
    static void setOnEndDrag(QWidget* source, EndDragHandler handler);

    // A dock site takes dock drags; controls dropped on it become children of dockClient(site)
    // (the scrolling client of a TScrollBox, else the site).
    static void setDockSite(QWidget* site, bool on);
    static bool isDockSite(const QWidget* site);
    static QWidget* dockClient(QWidget* site);

    // Docks a control on a site with its top-left at pos (site-client coordinates).
    static void manualDock(QWidget* control, QWidget* site, const QPoint& pos);
    // Takes a control out into a floating window at a global position.
    static QWidget* manualFloat(QWidget* control, const QPoint& globalPos);
    // The floating window holding a control, nullptr when it is docked.
    static QWidget* floatingWindow(const QWidget* control);

    void beginDrag(QWidget* control, const QPoint& grabOffset = {}, Kind kind = Kind::Drag);
    bool isDragging() const { return m_source != nullptr; }
    QWidget* dragSource() const { return m_source; }
    // Moves the drag to a global position; answers whether something there takes it.
    bool dragMove(const QPoint& globalPos);
    // Ends the drag at a global position; answers the widget that took it (nullptr when none).
    QWidget* endDrag(const QPoint& globalPos);
    void cancelDrag();

    // The widget under a global position that would take the current drag (nullptr when none).
    QWidget* targetAt(const QPoint& globalPos, QPoint* localPos = nullptr) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DragManager(QObject* parent);
    struct Target {
        DragOverHandler over;
        DropHandler drop;
    };
    struct Source {
        bool automatic = false;
        Kind kind = Kind::Drag;
        EndDragHandler endDrag;
        QPoint pressPos;
        bool pressed = false;
    };
    QWidget* sourceFor(QObject* watched) const;
    void forget(QObject* object);

    QHash<QWidget*, Target> m_targets;
    QHash<QWidget*, Source> m_sources;
    QHash<QWidget*, bool> m_dockSites;
    QPointer<QWidget> m_source;
    QPoint m_grabOffset;
    Kind m_kind = Kind::Drag;
};

} // namespace ui
