#pragma once

#include "appevents.h"

#include <QApplication>

#include <exception>
#include <functional>

class TForm;
class THintWindow;

// The application object. notify() catches what escapes an event handler and hands it to the
// installed exception handler (default: an error box through Prompts); a ui::Abort ends the
// operation without a message. The static functions work under any QApplication, so code and
// tests that run under a plain one still have the form list, the idle hook and the cursor.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // nullptr when the program created a plain QApplication.
    static TApplication* instance();

    static QString title();
    static void setTitle(const QString& title);

    // The forms in creation order.
    static QList<TForm*> forms();
    static int formCount() { return forms().size(); }
    static TForm* form(int index);
    // The first MDI frame among the forms, nullptr when there is none.
    static TForm* mdiFrame();
    // The main form: the one set, else the first form created.
    static TForm* mainForm();
    static void setMainForm(TForm* form);

    using ExceptionHandler = ui::AppEvents::ExceptionHandler;
    // Replaces the handler of errors that no window catches; nullptr restores the default.
    static void setExceptionHandler(ExceptionHandler handler);
    // Hands an error to the installed handler (ui::Abort is ignored).
    static void handleException(const std::exception& error);

    // Runs once each time the event queue drains after events were handled.
    static QMetaObject::Connection onIdle(QObject* context, std::function<void()> handler);
    // Runs the idle step now (action updates, then the idle handlers).
    static void doIdle();

    // Every tool tip of the application is shown in a window of class T from now on.
    template <class T>
    static void setHintWindowClass()
    {
        ui::AppEvents::instance()->setHintWindowFactory([] { return new T(); });
    }
    static void clearHintWindowClass();

    enum class Cursor { Default, HourGlass, SQLWait };
    // The cursor over every window of the application; Default removes the override.
    static void setScreenCursor(Cursor cursor);
    static Cursor screenCursor();

    bool notify(QObject* receiver, QEvent* event) override;
};

namespace ui {

// Shows a screen cursor for a scope and puts the previous one back.
class CursorGuard {
public:
    explicit CursorGuard(TApplication::Cursor cursor = TApplication::Cursor::HourGlass);
    ~CursorGuard();
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    TApplication::Cursor m_previous;
};

} // namespace ui
