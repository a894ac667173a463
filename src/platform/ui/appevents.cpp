/*
 * Filters the events of the whole application and turns them into an idle step, key preview and
 * hint windows, and gives unhandled exceptions a common end. The filter marks work as pending;
 * when the event dispatcher is about to block, that mark lets one idle pass run, which updates the
 * action lists before idle() goes out. Errors from the idle pass and from data set fetches both
 * end in handleException(). Forms and action lists are held as plain pointers, so each must be
 * removed before it is destroyed.
 */
#include "appevents.h"

#include "abort.h"
#include "control.h"
#include "dataset.h"
#include "prompts.h"
#include "tactionlist.h"
#include "tform.h"
#include "thintwindow.h"
#include "uilog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

AppEvents* g_instance = nullptr;

bool isQuietEvent(QEvent::Type type)
{
    // events that a drained queue itself produces; they do not count as new messages
    switch (type) {
    // A deleteLater() called by an idle handler is delivered after the pass, when m_inIdle no
    // longer masks it. If it counted, a handler that does this on each pass would keep bringing on
    // the next one.
    case QEvent::DeferredDelete:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ChildPolished:
    case QEvent::DynamicPropertyChange:
        return true;
    default:
        return false;
    }
}

} // namespace

AppEvents::AppEvents(QObject* parent)
    : QObject(parent)
{
    m_hintTimer.setSingleShot(true);
    connect(&m_hintTimer, &QTimer::timeout, this, &AppEvents::cancelHint);
    qApp->installEventFilter(this);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &AppEvents::aboutToBlock);
}

AppEvents* AppEvents::instance()
{
    if (!g_instance) {
        Q_ASSERT(QCoreApplication::instance());
        g_instance = new AppEvents(QCoreApplication::instance());
        // The hub dies with the application object. Clearing the pointer lets a later application
        // in the same process get a new hub, and clearing the handler stops fetch errors from
        // being sent to the old one.
        connect(g_instance, &QObject::destroyed, [] {
            g_instance = nullptr;
            db::DataSet::setFetchErrorHandler(nullptr);
        });
        // rows still arriving after an open: an error that ends them goes where unhandled errors go
        db::DataSet::setFetchErrorHandler([](const std::exception& error) {
            if (g_instance)
                g_instance->handleException(error);
        });
    }
    return g_instance;
}

void AppEvents::addForm(TForm* form)
{
    if (!m_forms.contains(form))
        m_forms.append(form);
}

void AppEvents::removeForm(TForm* form)
{
    m_forms.removeAll(form);
}

void AppEvents::addActionList(TActionList* list)
{
    if (!m_actionLists.contains(list))
        m_actionLists.append(list);
}

void AppEvents::removeActionList(TActionList* list)
{
    m_actionLists.removeAll(list);
}

void AppEvents::aboutToBlock()
{
    // The dispatcher may block many times with nothing new handled; m_pending keeps those from
    // repeating the idle step.
    if (m_pending && !m_inIdle)
        runIdle();
}

void AppEvents::runIdle()
{
    if (m_inIdle)
        return;
    m_inIdle = true;
    try {
        // Updating a list may add or remove others, so the loop walks a copy. The contains() test
        // then skips a list that was removed earlier in this pass and may already be deleted.
        const QList<TActionList*> lists = m_actionLists;
        for (TActionList* list : lists)
            if (m_actionLists.contains(list))
                list->updateActions();
        emit idle();
    } catch (const Abort&) {
    } catch (const std::exception& error) {
        // m_inIdle is still set here, so a handler that runs its own event loop, as a message box
        // does, cannot start a second idle pass inside this one.
        handleException(error);
    }
    // An Abort or a std::exception cuts the pass short but still arrives here, so a failing
    // handler is tried again only after new events, not at every block.
    m_pending = false;
    m_inIdle = false;
}

void AppEvents::setExceptionHandler(ExceptionHandler handler)
{
    m_exceptionHandler = std::move(handler);
}

void AppEvents::handleException(const std::exception& error)
{
    // Abort means a silent cancel: it is neither logged nor shown.
    if (dynamic_cast<const Abort*>(&error))
        return;
    qCDebug(lcUi) << "unhandled error:" << error.what();
    try {
        // An exception thrown by the handler itself is logged and dropped, so it does not travel
        // back into the event code that reported the first one.
        if (m_exceptionHandler)
            m_exceptionHandler(error);
        else
            defaultExceptionHandler(error);
    } catch (const std::exception& inner) {
        qCWarning(lcUi) << "the exception handler failed:" << inner.what();
    } catch (...) {
        qCWarning(lcUi) << "the exception handler failed";
    }
}

void AppEvents::defaultExceptionHandler(const std::exception& error)
{
    Prompts::error(QString::fromUtf8(error.what()));
}

void AppEvents::setHintWindowFactory(HintWindowFactory factory)
{
    m_hintFactory = std::move(factory);
    cancelHint();
    // The QPointer becomes null with the window, so the next showHint() builds one from the new
    // factory. With an empty factory, tool tips are left to Qt.
    delete m_hint;
}

void AppEvents::showHint(QWidget* widget, const QPoint& globalPos)
{
    const QString text = ui::shownHint(widget);
    if (text.isEmpty() || !m_hintFactory)
        return;
    if (!m_hint)
        m_hint = m_hintFactory();
    int maxWidth = 300;
    // Doubles the width but keeps it within the screen: a screen 1920 wide gives 600, one 480 wide
    // gives 480. A point on no screen keeps 300.
    if (QScreen* screen = QGuiApplication::screenAt(globalPos))
        maxWidth = qMin(maxWidth * 2, screen->availableGeometry().width());
    QRect r = m_hint->calcHintRect(maxWidth, text);
    r.moveTopLeft(globalPos + QPoint(0, 20));
    m_hint->activateHint(r, text);
    // Starting a running timer restarts it, so a hint that replaces another gets the full pause.
    m_hintTimer.start(m_hintHidePause);
}

void AppEvents::cancelHint()
{
    m_hintTimer.stop();
    if (m_hint)
        m_hint->hide();
}

bool AppEvents::previewKey(QObject* receiver, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    QWidget* focus = QApplication::focusWidget();
    // A key that a widget ignores is offered to its parents in turn, and each offer passes the
    // filter again. Taking only the focus widget's turn keeps the form from previewing one key
    // several times.
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        // The nearest form above the widget decides alone; forms further out are not asked, even
        // when this one has no preview.
        if (auto* form = qobject_cast<TForm*>(w))
            return form->keyPreview() && form->previewKey(static_cast<QKeyEvent*>(event));
    }
    return false;
}

bool AppEvents::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!m_inIdle && !isQuietEvent(type))
        m_pending = true;
    switch (type) {
    case QEvent::KeyPress:
        if (m_hint && m_hint->isVisible())
            cancelHint();
        // True ends the event here, so the focused widget does not receive a key the form has
        // consumed.
        return previewKey(watched, event);
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            break;
        const QVariant show = widget->property("showHint");
        const bool hasHint = !ui::shownHint(widget).isEmpty();
        // A widget on which the property was never set counts as showing its hint, hence the
        // isValid() test.
        if (show.isValid() && !show.toBool() && hasHint)
            return true;
        if (m_hintFactory && hasHint) {
            showHint(widget, static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        // Without a hint of its own the widget still gets the event, so an item view, for
        // instance, can answer with the tool tip of the item under the mouse.
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Leave:
    case QEvent::Wheel:
        if (m_hint && m_hint->isVisible() && watched != m_hint)
            cancelHint();
        break;
    default: break;
    }
    return false;
}

} // namespace ui
