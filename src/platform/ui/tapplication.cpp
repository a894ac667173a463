/*
 * Gives static access to the form list, idle step, error handler and screen cursor, and stops
 * exceptions at the edge of event delivery. Most of the calls pass straight to ui::AppEvents,
 * which holds the forms and handlers; only the chosen main form and the current cursor are kept
 * here. CursorGuard builds on the cursor functions to restore the previous shape at the end of a
 * scope.
 */
#include "tapplication.h"

#include "abort.h"
#include "tform.h"
#include "uilog.h"

#include <QCursor>
#include <QPointer>

#include <stdexcept>

namespace {

// Becomes null by itself when the form is destroyed; mainForm() then falls back to the first form
// in the list.
QPointer<TForm> g_mainForm;
// What setScreenCursor() last applied; it must match Qt's override stack, so the override should
// be changed only through that function.
TApplication::Cursor g_cursor = TApplication::Cursor::Default;

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    ui::AppEvents::instance();
}

TApplication::~TApplication() = default;

TApplication* TApplication::instance()
{
    // The cast gives nullptr for any other application class, and also when there is no
    // application object.
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

QString TApplication::title()
{
    return QGuiApplication::applicationDisplayName();
}

void TApplication::setTitle(const QString& title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

QList<TForm*> TApplication::forms()
{
    return ui::AppEvents::instance()->forms();
}

TForm* TApplication::form(int index)
{
    const QList<TForm*>& list = ui::AppEvents::instance()->forms();
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

TForm* TApplication::mdiFrame()
{
    for (TForm* f : ui::AppEvents::instance()->forms())
        if (f->formStyle() == TForm::fsMDIForm)
            return f;
    return nullptr;
}

TForm* TApplication::mainForm()
{
    if (g_mainForm)
        return g_mainForm;
    const QList<TForm*>& list = ui::AppEvents::instance()->forms();
    return list.isEmpty() ? nullptr : list.first();
}

void TApplication::setMainForm(TForm* form)
{
    g_mainForm = form;
}

void TApplication::setExceptionHandler(ExceptionHandler handler)
{
    ui::AppEvents::instance()->setExceptionHandler(std::move(handler));
}

void TApplication::handleException(const std::exception& error)
{
    ui::AppEvents::instance()->handleException(error);
}

// The connection ends when context is destroyed, so a handler may use it without disconnecting.
QMetaObject::Connection TApplication::onIdle(QObject* context, std::function<void()> handler)
{
    return QObject::connect(ui::AppEvents::instance(), &ui::AppEvents::idle, context, std::move(handler));
}

void TApplication::doIdle()
{
    ui::AppEvents::instance()->runIdle();
}

void TApplication::clearHintWindowClass()
{
    ui::AppEvents::instance()->setHintWindowFactory({});
}

// Keeps at most one entry on Qt's override stack. Default to HourGlass pushes a shape, HourGlass
// to SQLWait replaces it, and a return to Default pops it, so a single restore is enough.
void TApplication::setScreenCursor(Cursor cursor)
{
    if (cursor == g_cursor)
        return;
    if (cursor == Cursor::Default) {
        QGuiApplication::restoreOverrideCursor();
    } else {
        const QCursor shape(cursor == Cursor::HourGlass ? Qt::WaitCursor : Qt::BusyCursor);
        if (g_cursor == Cursor::Default)
            QGuiApplication::setOverrideCursor(shape);
        else
            QGuiApplication::changeOverrideCursor(shape);
    }
    g_cursor = cursor;
}

TApplication::Cursor TApplication::screenCursor()
{
    return g_cursor;
}

// Exceptions must not travel through Qt's event loop, so each delivery is wrapped. The clause for
// ui::Abort stands first so that an abort leaves only a debug line and does not reach the error
// handler.
bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ui::Abort&) {
        qCDebug(ui::lcUi) << "operation aborted";
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        // The handler takes a std::exception, so anything else thrown is wrapped in one.
        handleException(std::runtime_error("Unknown error"));
    }
    return false;
}

namespace ui {

// The previous cursor is read before the new one is set, so guards nest: an SQLWait guard inside
// an HourGlass guard puts HourGlass back, and the outer one then restores what it found.
CursorGuard::CursorGuard(TApplication::Cursor cursor)
    : m_previous(TApplication::screenCursor())
{
    TApplication::setScreenCursor(cursor);
}

CursorGuard::~CursorGuard()
{
    TApplication::setScreenCursor(m_previous);
}

} // namespace ui
