/*
 * Gives a main window the life of a form: create and destroy steps that run once, modal running,
 * the MDI frame and child roles, an owner window, and closing by an action. setVisible() is where
 * a child enters its frame and a top-level window gets its owner and position; showEvent() then
 * runs the show handlers. closeEvent() commits edits, asks, and carries the action out. A child in
 * a frame has its geometry and state on m_subWindow, so many methods act on that when it is set
 * and on the form otherwise.
 */
#include "tform.h"

#include "appevents.h"
#include "dataawarecontrol.h"
#include "dataset.h"
#include "dialogowner.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tdatasource.h"
#include "uilog.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by all forms; showModal() takes a copy for each run.
TForm::ModalObserver g_modalObserver;

// Style and area are both checked, because a form that leaves the fsMDIForm style keeps its area.
TForm* mdiFrame()
{
    for (TForm* form : ui::AppEvents::instance()->forms())
        if (form->formStyle() == TForm::fsMDIForm && form->mdiArea())
            return form;
    return nullptr;
}

} // namespace

TForm::TForm(QWidget* owner)
    : QMainWindow(owner, Qt::Window)
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    applyWindowFlags();
    // Enters the form in the list that mdiFrame() and applyPosition() search; the destructor takes
    // it out again.
    ui::AppEvents::instance()->addForm(this);
}

TForm::~TForm()
{
    // Deleting a form during showModal() ends its loop here; showModal() notices through its
    // QPointer and answers mrCancel.
    if (m_modalLoop)
        m_modalLoop->quit();
    ui::AppEvents::instance()->removeForm(this);
}

void TForm::afterConstruction()
{
    if (m_created)
        return;
    // Set before the step and the handler run, so a call made from inside them returns at once.
    m_created = true;
    doCreate();
    if (m_onCreate)
        m_onCreate(this);
}

void TForm::setFormStyle(FormStyle style)
{
    if (m_formStyle == style)
        return;
    m_formStyle = style;
    if (style == fsMDIForm && !m_mdiArea) {
        m_mdiArea = new QMdiArea(m_client);
        m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
        auto* layout = new QVBoxLayout(m_client);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_mdiArea);
    }
    applyWindowFlags();
}

void TForm::setBorderStyle(BorderStyle style)
{
    if (m_borderStyle == style)
        return;
    m_borderStyle = style;
    applyWindowFlags();
}

void TForm::setBorderIcons(int icons)
{
    if (m_borderIcons == icons)
        return;
    m_borderIcons = icons;
    applyWindowFlags();
}

// Works the flags out afresh from the border style, the icons, the owner and the frame, so it has
// to be called whenever one of these changes. A bsDialog form with every icon set, for example,
// keeps the system menu, close and help buttons but gets no minimise or maximise button.
void TForm::applyWindowFlags()
{
    Qt::WindowFlags f;
    if (m_borderStyle == bsNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        const bool tool = m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin;
        const bool dialog = m_borderStyle == bsDialog;
        if (tool)
            f |= Qt::Tool;
        if (m_borderIcons & biSystemMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((m_borderIcons & biSystemMenu) && (m_borderIcons & biMinimize) && !tool && !dialog)
            f |= Qt::WindowMinimizeButtonHint;
        if ((m_borderIcons & biSystemMenu) && (m_borderIcons & biMaximize) && !tool && !dialog)
            f |= Qt::WindowMaximizeButtonHint;
        if (m_borderIcons & biHelp)
            f |= Qt::WindowContextHelpButtonHint;
    }
    // "stay on top" keeps a window in front of the main window only, through its owner: no
    // window of the client stands above other programs' windows

    if (m_subWindow) {
        // Inside a frame the border belongs to the sub-window. A window type is a value spread
        // over several bits, so Tool is cleared before SubWindow is put in.
        m_subWindow->setWindowFlags((f & ~Qt::Tool) | Qt::SubWindow);
        return;
    }
    // a window with an owner is a dialog to the window manager, stacked in front of its owner
    const bool tool = m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin;
    // a window shown without activation never takes the keyboard from the others either
    if (testAttribute(Qt::WA_ShowWithoutActivating))
        f |= Qt::WindowDoesNotAcceptFocus;
    const Qt::WindowFlags wanted = f | (tool ? Qt::Tool : m_owned ? Qt::Dialog : Qt::Window);
    // Setting flags hides a visible window and can make its platform window anew, so equal flags
    // are left alone.
    if (windowFlags() == wanted)
        return;
    const bool wasVisible = isVisible();
    // new flags make the platform read a position given before as the frame's: it stays the
    // client area's
    const bool moved = testAttribute(Qt::WA_Moved);
    const QRect bounds = geometry();
    setWindowFlags(wanted);
    if (moved) {
        // Makes the platform window exist with its new flags before the geometry is given to it.
        winId();
        setGeometry(bounds);
    }
    // The base class call shows the window again without the owner, position and show request
    // steps of this class's setVisible().
    if (wasVisible)
        QMainWindow::setVisible(true);
}

void TForm::attachToFrame()
{
    TForm* frame = mdiFrame();
    if (!frame || frame == this) {
        qCWarning(ui::lcUi) << "no MDI frame for the child" << objectName();
        return;
    }
    // While this is set, setVisible() passes calls straight to the base class, so a show or hide
    // during the move into the frame does not try to attach again.
    m_attaching = true;
    Qt::WindowFlags f = windowFlags() & ~(Qt::Window | Qt::Tool);
    m_subWindow = frame->mdiArea()->addSubWindow(this, f | Qt::SubWindow);
    m_attaching = false;
    m_subWindow->setObjectName(objectName() + QStringLiteral("_frame"));
    // Lets eventFilter() see the deletion of the sub-window, so that the destroy step runs while
    // the form is still whole.
    m_subWindow->installEventFilter(this);
    // Bounds from setBounds() are those of the sub-window with its frame, so they are used as they
    // are.
    if (!m_pendingBounds.isNull()) {
        m_subWindow->setGeometry(m_pendingBounds);
    } else if (testAttribute(Qt::WA_Resized)) {
        // a size given before the form went into the frame is the size of its client area
        const QStyle* style = m_subWindow->style();
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_subWindow);
        const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_subWindow);
        // With a border of 4 and a title of 24, a client area of 400 by 300 makes a sub-window of
        // 408 by 328.
        m_subWindow->resize(width() + 2 * border, height() + title + border);
    }
}

void TForm::setVisible(bool visible)
{
    // The show handlers run when the form itself is shown, as a form's Visible turning true: not
    // when the frame hides and shows a sub-window to change its state (a maximised child is
    // re-shown each time another child is maximised), nor when it restores a minimised child.
    if (visible) {
        // This show answers a hide made while the sub-window was minimised: it clears the mark and
        // requests no show handlers.
        if (m_hiddenByFrame)
            m_hiddenByFrame = false;
        else if (!isVisible())
            m_showRequested = true;
    } else {
        m_hiddenByFrame = m_subWindow && m_subWindow->isMinimized() && isVisible();
        m_showRequested = false;
    }
    if (m_attaching) {
        QMainWindow::setVisible(visible);
        return;
    }
    if (visible && m_formStyle == fsMDIChild && !m_subWindow)
        attachToFrame();
    // The form and the sub-window round it each have a visibility of their own, and both are set.
    // Owner and start position do not apply inside a frame.
    if (m_subWindow) {
        QMainWindow::setVisible(visible);
        m_subWindow->setVisible(visible);
        return;
    }
    // Owner, flags and position are settled while the window is still hidden, so it comes up in
    // its final place.
    if (visible && !isVisible())
        takeOwner();
    if (visible && !m_positioned && !isVisible())
        applyPosition();
    // Read before hiding, as a hidden window is no longer the active one.
    const bool active = !visible && isActiveWindow();
    QMainWindow::setVisible(visible);
    if (active)
        activateOwner();
}

void TForm::activateOwner()
{
    // the window this one belonged to is the active one again, whether or not a window
    // manager hands the focus back
    if (QWidget* owner = ui::transientOwner(this); owner && owner->isVisible())
        owner->activateWindow();
}

void TForm::takeOwner()
{
    if (m_formStyle == fsMDIForm)
        return;
    // The window of the parent widget comes first; ui::dialogOwner() is asked only for a form
    // without a parent.
    QWidget* owner = parentWidget() ? parentWidget()->window() : ui::dialogOwner(this);
    // A form that had an owner and now finds none goes on, so that its flags return from
    // Qt::Dialog to Qt::Window.
    if (!owner && !m_owned)
        return;
    m_owned = owner != nullptr;
    applyWindowFlags();
    ui::setTransientOwner(this, owner);
}

void TForm::applyPosition()
{
    // The start position is applied once: a form hidden and shown again stays where the user left
    // it. setBounds() sets the flag too, so bounds given by code win over m_position.
    m_positioned = true;
    QRect area;
    switch (m_position) {
    case poScreenCenter:
    case poDesktopCenter:
        if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        break;
    case poMainFormCenter:
        // The MDI frame is preferred, then the first registered form. If neither is another form,
        // area stays invalid and the geometry is left as it is.
        if (TForm* frame = mdiFrame(); frame && frame != this)
            area = frame->geometry();
        else if (!ui::AppEvents::instance()->forms().isEmpty() && ui::AppEvents::instance()->forms().first() != this)
            area = ui::AppEvents::instance()->forms().first()->geometry();
        break;
    case poOwnerFormCenter:
        if (parentWidget())
            area = parentWidget()->window()->geometry();
        break;
    default: break;
    }
    if (area.isValid()) {
        QRect r = geometry();
        // In an area of 1920 by 1040 at 0, 0, a window of 400 by 300 lands at 760, 370.
        r.moveCenter(area.center());
        setGeometry(r);
    }
}

// of the client area, as setBounds() places it
int TForm::left() const { return m_subWindow ? m_subWindow->x() : geometry().x(); }
int TForm::top() const { return m_subWindow ? m_subWindow->y() : geometry().y(); }
int TForm::formWidth() const { return m_subWindow ? m_subWindow->width() : width(); }
int TForm::formHeight() const { return m_subWindow ? m_subWindow->height() : height(); }

// For a child the bounds include the sub-window's frame; for a top-level form they are the client
// area. A child not yet in its frame keeps them in m_pendingBounds until attachToFrame() uses
// them.
void TForm::setBounds(int left, int top, int width, int height)
{
    const QRect r(left, top, width, height);
    m_positioned = true;
    if (m_subWindow)
        m_subWindow->setGeometry(r);
    else if (m_formStyle == fsMDIChild)
        m_pendingBounds = r;
    else
        setGeometry(r);
}

TForm::WindowState TForm::formWindowState() const
{
    const QWidget* w = m_subWindow ? static_cast<const QWidget*>(m_subWindow.data()) : this;
    if (w->isMaximized())
        return wsMaximized;
    if (w->isMinimized())
        return wsMinimized;
    return wsNormal;
}

void TForm::setFormWindowState(WindowState state)
{
    // The state of a child is that of its sub-window, so the form is shown first, which puts it
    // into the frame.
    if (m_formStyle == fsMDIChild && !m_subWindow)
        show();
    QWidget* w = m_subWindow ? static_cast<QWidget*>(m_subWindow.data()) : this;
    // a state set again changes nothing: the frame would hide and re-show the sub-window, and
    // retitle itself, for nothing
    if (isVisible() && w->isVisible() && formWindowState() == state)
        return;
    // The calls below show the sub-window only; a form hidden earlier would leave it empty.
    if (m_subWindow)
        QMainWindow::setVisible(true);
    switch (state) {
    case wsMaximized: w->showMaximized(); break;
    case wsMinimized: w->showMinimized(); break;
    case wsNormal: w->showNormal(); break;
    }
}

void TForm::bringToFront()
{
    show();
    if (m_subWindow) {
        m_subWindow->raise();
        // raise() changes only the stacking; the area has to be told which child is active.
        if (QMdiArea* area = m_subWindow->mdiArea())
            area->setActiveSubWindow(m_subWindow);
        if (QWidget* frame = m_subWindow->window(); frame && !frame->isActiveWindow())
            frame->activateWindow();
    } else {
        raise();
        activateWindow();
    }
    takeFocus();
}

namespace {

// Tells whether the user can type into the widget as it is now. A combo box counts even when it is
// not editable.
bool takesTyping(const QWidget* w)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

} // namespace

void TForm::takeFocus()
{
    QWidget* focus = QApplication::focusWidget();
    // Focus already inside the form stays where it is, for example where a show handler put it.
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    // a control the window chose itself (its focus while it is not active yet)
    if (QWidget* chosen = focusWidget(); chosen && chosen != this && isAncestorOf(chosen) && chosen->isVisibleTo(this)) {
        chosen->setFocus(Qt::OtherFocusReason);
        return;
    }
    // the first control that takes typing, in the tab order, else the first list, else the
    // form itself (its keys: Esc, the function keys)
    QWidget* list = nullptr;
    // The focus chain is a ring over the whole window, so the walk ends on coming back to the
    // form, and widgets outside the form are skipped. Visibility is asked relative to the form,
    // which also works before the form is on screen.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (takesTyping(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!list && qobject_cast<QAbstractItemView*>(w))
            list = w;
    }
    if (list)
        list->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

QList<TForm*> TForm::mdiChildren() const
{
    QList<TForm*> out;
    if (!m_mdiArea)
        return out;
    const QList<QMdiSubWindow*> list = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    // The area lists its windows from bottom to top; walking backwards makes index 0 the topmost
    // child.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (auto* form = qobject_cast<TForm*>((*it)->widget()))
            out << form;
    return out;
}

TForm* TForm::mdiChild(int index) const
{
    const QList<TForm*> children = mdiChildren();
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

TForm* TForm::activeMdiChild() const
{
    if (!m_mdiArea || !m_mdiArea->activeSubWindow())
        return nullptr;
    return qobject_cast<TForm*>(m_mdiArea->activeSubWindow()->widget());
}

// Shows the form and waits until closeEvent() or the destructor quits the loop, then answers the
// modal result. A close that is refused leaves the loop running.
int TForm::showModal()
{
    m_modalResult = ui::mrNone;
    m_freeAfterModal = false;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // A set pointer is what tells closeEvent() and setModalResult() that the form runs modally. It
    // points at a local object, so it is cleared before this method returns to a living form.
    m_modalLoop = &loop;
    show();
    if (g_modalObserver) {
        ModalObserver observer = g_modalObserver;
        // Queued so that the observer is called from inside the loop, with the form shown; nothing
        // is called if the modal run is over by then.
        QTimer::singleShot(0, this, [this, observer] {
            if (m_modalLoop)
                observer(this);
        });
    }
    // the form may be freed while its loop runs (with its owner, say): then nothing of it is
    // touched any more, and the answer is mrCancel
    QPointer<TForm> alive(this);
    // A show handler may already have closed the form or set a result. Quitting a loop that has
    // not started has no effect, so starting it then would wait for a close that has already
    // happened.
    if (isVisible() && m_modalResult == ui::mrNone)
        loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return ui::mrCancel;
    m_modalLoop = nullptr;
    const bool active = isActiveWindow();
    // Hidden through the base class so that the owner is activated only further down, once the
    // form has stopped blocking the other windows.
    if (isVisible())
        QMainWindow::setVisible(false);
    setWindowModality(Qt::NonModal);
    if (active)
        activateOwner();
    // The deletion is deferred, so the result can still be read below.
    if (m_freeAfterModal)
        release();
    return m_modalResult;
}

void TForm::setModalResult(int result)
{
    // Stored before close(), because closeEvent() turns a result of mrNone into mrCancel. If the
    // close is refused the result goes back to mrNone and the form stays open; outside showModal()
    // the value is only stored.
    m_modalResult = result;
    if (m_modalLoop && result != ui::mrNone && !close())
        m_modalResult = ui::mrNone;
}

// Answers the observer that was set before, so a caller can put it back afterwards.
TForm::ModalObserver TForm::setModalObserver(ModalObserver observer)
{
    ModalObserver previous = std::move(g_modalObserver);
    g_modalObserver = std::move(observer);
    return previous;
}

void TForm::release()
{
    // The sub-window is the form's parent and takes the form with it when it is deleted.
    QObject* target = m_subWindow ? static_cast<QObject*>(m_subWindow.data()) : this;
    target->deleteLater();
}

void TForm::runDestroy()
{
    if (m_destroyed)
        return;
    // The deferred deletion of the form and that of its sub-window both lead here; the flag lets
    // the step and the handler run once.
    m_destroyed = true;
    doDestroy();
    if (m_onDestroy)
        m_onDestroy(this);
}

void TForm::commitEdits()
{
    std::vector<db::DataSet*> sets;
    for (QWidget* child : findChildren<QWidget*>()) {
        auto* control = dynamic_cast<ui::DataAwareControl*>(child);
        TDataSource* source = control ? control->dataSource() : nullptr;
        db::DataSet* set = source ? source->dataSet() : nullptr;
        // Many controls can share one data set, so each set is listed once and updated once.
        if (set && set->isActive() && std::find(sets.begin(), sets.end(), set) == sets.end())
            sets.push_back(set);
    }
    // An exception from one set goes to the caller, and the sets after it are not updated.
    for (db::DataSet* set : sets)
        set->updateRecord();
}

// Starts from the given widget, else the one with the focus, else the active window, and commits
// the nearest form above it. False means that a commit failed and the error was handed to the
// application; with no form found there is nothing to commit and the answer is true.
bool TForm::commitEditsFor(QWidget* widget)
{
    if (!widget)
        widget = QApplication::focusWidget();
    if (!widget)
        widget = QApplication::activeWindow();
    TForm* form = nullptr;
    for (QWidget* w = widget; w && !form; w = w->parentWidget())
        form = qobject_cast<TForm*>(w);
    if (!form)
        return true;
    try {
        form->commitEdits();
    } catch (const std::exception& error) {
        TApplication::handleException(error);
        return false;
    }
    return true;
}

bool TForm::closeQuery()
{
    if (m_formStyle == fsMDIForm) {
        // A frame asks its children first, and the first refusal ends the questions before the
        // frame's own handler is called.
        for (TForm* child : mdiChildren())
            if (!child->closeQuery())
                return false;
    }
    bool canClose = true;
    if (m_onCloseQuery)
        m_onCloseQuery(this, canClose);
    return canClose;
}

void TForm::doClose(CloseAction& action)
{
    if (m_onClose)
        m_onClose(this, action);
}

void TForm::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (m_onKeyDown)
        m_onKeyDown(this, key, modifiers);
}

bool TForm::previewKey(QKeyEvent* event)
{
    if (!m_keyPreview)
        return false;
    // Remembered so that keyPressEvent() does not run the key handler a second time when the same
    // event arrives there.
    m_previewed = event;
    // A later event can lie at the same address, so the time and key are compared as well as the
    // pointer.
    m_previewedStamp = event->timestamp() ^ quint64(event->key());
    int key = event->key();
    doKeyDown(key, event->modifiers());
    return key == 0;
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip)
        return true; // hints show in the hint window only, never in the status bar
    // The base class deletes the form on this event, so the destroy step has to run before it is
    // passed on.
    if (event->type() == QEvent::DeferredDelete)
        runDestroy();
    return QMainWindow::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // the type first: the frame's other events include those of its own destruction, when it is
    // no sub-window any more
    if (event->type() == QEvent::DeferredDelete && watched == m_subWindow)
        runDestroy();
    return QMainWindow::eventFilter(watched, event);
}

void TForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and do not count as opening the form.
    if (event->spontaneous() || !m_showRequested)
        return;
    // Cleared before the handlers, so a show event that arrives while they run does not start them
    // again.
    m_showRequested = false;
    doShow();
    if (m_onShow)
        m_onShow(this);
    // a window opened takes the keyboard, a top-level one as the active window; one that only
    // informs (shown without activating) leaves both where they are
    if (m_formStyle == fsMDIForm || !isVisible() || testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    if (!m_subWindow)
        activateWindow();
    takeFocus();
}

void TForm::closeEvent(QCloseEvent* event)
{
    // what is typed counts for the close prompts
    if (!commitEditsFor(this) || !closeQuery()) {
        // An ignored event makes close() answer false, which setModalResult() relies on; the
        // result is reset so that the modal run goes on without an answer.
        event->ignore();
        if (m_modalLoop)
            m_modalResult = ui::mrNone;
        return;
    }
    // The action proposed to doClose(), which may change it: an MDI child that is not modal is
    // minimised, other forms are hidden.
    CloseAction action = m_modalLoop ? caHide : (m_formStyle == fsMDIChild ? caMinimize : caHide);
    doClose(action);
    if (action == caNone) {
        event->ignore();
        if (m_modalLoop)
            m_modalResult = ui::mrNone;
        return;
    }
    if (m_modalLoop) {
        // Closing without a result, as with the title bar's close button, counts as cancel.
        if (m_modalResult == ui::mrNone)
            m_modalResult = ui::mrCancel;
        // Only noted here, because showModal() still uses the form after its loop ends; it
        // releases the form itself.
        if (action == caFree)
            m_freeAfterModal = true;
        event->accept();
        m_modalLoop->quit();
        return;
    }
    switch (action) {
    case caMinimize:
        // Ignored so that Qt does not hide the window, which is minimised instead.
        event->ignore();
        if (m_subWindow)
            m_subWindow->showMinimized();
        else
            showMinimized();
        break;
    case caHide:
        event->accept();
        // Accepting the event hides the form only; the sub-window round it would stay as an empty
        // frame.
        if (m_subWindow)
            m_subWindow->hide();
        break;
    case caFree:
        event->accept();
        if (m_subWindow)
            m_subWindow->hide();
        release();
        break;
    case caNone: break;
    }
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // The handler already saw this event in previewKey() and left the key standing, so it goes
    // straight to the base class, without the Esc step below.
    if (event == m_previewed && m_previewedStamp == (event->timestamp() ^ quint64(event->key()))) {
        m_previewed = nullptr;
        QMainWindow::keyPressEvent(event);
        return;
    }
    int key = event->key();
    doKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    // Esc that no control took presses the form's cancel button
    if (key == Qt::Key_Escape && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        if (TButton* cancel = cancelButton()) {
            event->accept();
            cancel->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

// Answers the first enabled, visible button marked as cancel in the order of findChildren(), or
// null, in which case Esc goes on to the base class.
TButton* TForm::cancelButton() const
{
    for (TButton* button : findChildren<TButton*>()) {
        if (!button->cancel() || !button->isVisibleTo(const_cast<TForm*>(this)) || !button->isEnabled())
            continue;
        // a button of this form, not of a form shown inside it
        QWidget* owner = button->parentWidget();
        while (owner && owner != this && !qobject_cast<TForm*>(owner))
            owner = owner->parentWidget();
        if (owner == this)
            return button;
    }
    return nullptr;
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_onResize)
        m_onResize(this);
}
