#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "thintwindow.h"

#include <exception>
#include <functional>

class QWidget;
class TActionList;
class TForm;

namespace ui {

// The application-wide event hub behind TApplication. It works under any QApplication (tests
// that create a plain one still get the form list, the idle hook, key preview and hints); only
// catching exceptions that escape event handlers needs TApplication itself.
//
// - the forms in creation order;
// - the idle hook: idle() is emitted once each time the event queue drains after events were
//   handled (not again until new events arrive); action lists are updated first;
// - key preview for forms that ask for it;
// - tool tips: a widget whose "showHint" property is false shows none; with a hint window class
//   installed, every tool tip is shown in that window instead of Qt's;
// - the exception handler (default: an error box through Prompts).
class AppEvents : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;
    using HintWindowFactory = std::function<THintWindow*()>;

    // Created on first use as a child of the application object.
    static AppEvents* instance();

    const QList<TForm*>& forms() const { return m_forms; }
    void addForm(TForm* form);
    void removeForm(TForm* form);

    void addActionList(TActionList* list);
    void removeActionList(TActionList* list);
    const QList<TActionList*>& actionLists() const { return m_actionLists; }

    // Runs the idle step now: updates the actions, then emits idle().
    void runIdle();

    void setExceptionHandler(ExceptionHandler handler);
    void handleException(const std::exception& error);
    static void defaultExceptionHandler(const std::exception& error);

    void setHintWindowFactory(HintWindowFactory factory);
    bool hasHintWindowClass() const { return bool(m_hintFactory); }
    // The hint window in use (created on the first hint), nullptr before or without a class.
    THintWindow* hintWindow() const { return m_hint; }
    // Shows the hint of a widget as a tool tip would, at a global position.
    void showHint(QWidget* widget, const QPoint& globalPos);
    void cancelHint();
    int hintHidePause() const { return m_hintHidePause; }
    void setHintHidePause(int ms) { m_hintHidePause = ms; }

signals:
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AppEvents(QObject* parent);
    void aboutToBlock();
    bool previewKey(QObject* receiver, QEvent* event);

    QList<TForm*> m_forms;
    QList<TActionList*> m_actionLists;
    ExceptionHandler m_exceptionHandler;
    HintWindowFactory m_hintFactory;
    QPointer<THintWindow> m_hint;
    QTimer m_hintTimer;
    int m_hintHidePause = 2500;
    bool m_pending = true;
    bool m_inIdle = false;
};

} // namespace ui
