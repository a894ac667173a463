#pragma once

#include "modalresult.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

class QEventLoop;
class QKeyEvent;
class QMdiArea;

// Base of every window: a top-level window, an MDI child shown in the frame's QMdiArea, or the
// MDI frame itself (formStyle). Controls go on client(); tool bars, a menu bar and a status bar
// use QMainWindow's places. The application keeps its forms in creation order
// (TApplication::forms()).
//
// Life cycle hooks, as virtual functions for derived windows and as handlers for others:
//   doCreate / onCreate      once, from afterConstruction() (createForm<T>() calls it)
//   doShow / onShow          each time the form is shown (not when the MDI frame re-shows or
//                            restores its sub-window)
//   closeQuery / onCloseQuery  may refuse a close
//   doClose / onClose        chooses the close action: caNone, caHide, caMinimize or caFree
//                            (freed on close; the default is caHide, caMinimize for MDI children)
//   doDestroy / onDestroy    before a form freed on close, by release() or by deleteLater() is
//                            deleted (not for a plain `delete`, where the destructors run alone)
//   doKeyDown / onKeyDown    keys of the form, and with keyPreview those of all its controls
//                            first; setting the key to 0 swallows it. Esc that neither a control
//                            nor the form took presses the form's cancel button (TButton::cancel)
//
// The form is not shown on creation: whoever creates it calls show() or showModal(). A top-level
// form other than the MDI frame belongs, when it shows, to its owner or else to the window the
// user is in (ui::dialogOwner): the window manager stacks it in front of that window as a
// dialog, and never above other programs' windows (fsStayOnTop means "in front of the main
// window" only).
class TButton;

class TForm : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    enum FormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
    enum Position { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
    enum BorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
    enum CloseAction { caNone, caHide, caFree, caMinimize };
    enum WindowState { wsNormal, wsMinimized, wsMaximized };

    using FormHandler = std::function<void(TForm*)>;
    using CloseQueryHandler = std::function<void(TForm*, bool& canClose)>;
    using CloseHandler = std::function<void(TForm*, CloseAction& action)>;
    using KeyHandler = std::function<void(TForm*, int& key, Qt::KeyboardModifiers modifiers)>;

    // owner: the window that creates and frees a dialog, or nullptr for windows owned by the
    // application. The form is a window of its own either way.
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Runs doCreate() and the create handler; call once, after construction.
    void afterConstruction();

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    // Where controls go: a plain widget (for an MDI frame it holds the QMdiArea).
    QWidget* client() const { return m_client; }

    FormStyle formStyle() const { return m_formStyle; }
    void setFormStyle(FormStyle style);
    Position position() const { return m_position; }
    void setPosition(Position position) { m_position = position; }
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    int borderIcons() const { return m_borderIcons; }
    void setBorderIcons(int icons);
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }

    // Position and size: of the frame's sub-window for an MDI child.
    int left() const;
    int top() const;
    int formWidth() const;
    int formHeight() const;
    void setBounds(int left, int top, int width, int height);
    int clientWidth() const { return m_client->width(); }
    int clientHeight() const { return m_client->height(); }

    WindowState formWindowState() const;
    void setFormWindowState(WindowState state);
    // Shows the form and brings it in front of the others (the active MDI child for a child),
    // with the keyboard focus (takeFocus).
    void bringToFront();
    // Gives the keyboard focus to the form, unless a control of it has it: its first control
    // that takes typing, else its first list, else the form itself.
    void takeFocus();
    // The visible, enabled button of this form (not of a form inside it) that Esc presses.
    TButton* cancelButton() const;

    // Shows the form modally and answers its modal result once it closes (mrCancel when it was
    // closed without one). Setting a modal result other than mrNone closes it.
    int showModal();
    bool isShownModal() const { return m_modalLoop != nullptr; }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);
    // Frees the form once the events in hand are handled.
    void release();

    // MDI frame
    QMdiArea* mdiArea() const { return m_mdiArea; }
    // The children in the frame's order: the active (topmost) first.
    QList<TForm*> mdiChildren() const;
    int mdiChildCount() const { return mdiChildren().size(); }
    TForm* mdiChild(int index) const;
    TForm* activeMdiChild() const;
    // The sub-window that shows this MDI child, nullptr otherwise.
    QMdiSubWindow* subWindow() const { return m_subWindow; }

    void setOnCreate(FormHandler h) { m_onCreate = std::move(h); }
    void setOnShow(FormHandler h) { m_onShow = std::move(h); }
    void setOnCloseQuery(CloseQueryHandler h) { m_onCloseQuery = std::move(h); }
    void setOnClose(CloseHandler h) { m_onClose = std::move(h); }
    void setOnDestroy(FormHandler h) { m_onDestroy = std::move(h); }
    void setOnKeyDown(KeyHandler h) { m_onKeyDown = std::move(h); }
    void setOnResize(FormHandler h) { m_onResize = std::move(h); }

    // Writes what was typed into the form's data-aware controls and is not in their fields yet
    // (an open cell editor, a text box not left) into the fields, so that every command of the
    // form and every "modified?" question sees it. Runs before the form closes, before a tool
    // button or an action runs, and before the list under an entry window moves. Raises what a
    // field raises for a refused text; the control keeps the text.
    void commitEdits();
    // commitEdits() of the form holding the widget (the active window's when nullptr), the
    // refusal shown by the application's handler: false then, and the command must not run.
    static bool commitEditsFor(QWidget* widget);

    // Called by the application for key presses of the form's controls when keyPreview is on;
    // true when the form swallowed the key.
    bool previewKey(QKeyEvent* event);

    void setVisible(bool visible) override;

    // Called with every form that showModal() puts up, once it is shown (tests answer dialogs
    // through it). Answers the previous observer.
    using ModalObserver = std::function<void(TForm*)>;
    static ModalObserver setModalObserver(ModalObserver observer);

protected:
    virtual void doCreate() {}
    virtual void doShow() {}
    virtual bool closeQuery();
    virtual void doClose(CloseAction& action);
    virtual void doDestroy() {}
    virtual void doKeyDown(int& key, Qt::KeyboardModifiers modifiers);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void attachToFrame();
    void applyWindowFlags();
    void applyPosition();
    void takeOwner();
    void activateOwner();
    void runDestroy();

    QWidget* m_client = nullptr;
    QMdiArea* m_mdiArea = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
    FormStyle m_formStyle = fsNormal;
    Position m_position = poDesigned;
    BorderStyle m_borderStyle = bsSizeable;
    int m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    bool m_keyPreview = false;
    bool m_created = false;
    bool m_positioned = false;
    bool m_attaching = false;
    bool m_destroyed = false;
    bool m_freeAfterModal = false;
    bool m_showRequested = false;
    bool m_hiddenByFrame = false;
    bool m_owned = false;
    const QEvent* m_previewed = nullptr;
    quint64 m_previewedStamp = 0;
    QEventLoop* m_modalLoop = nullptr;
    int m_modalResult = ui::mrNone;
    QRect m_pendingBounds;

    FormHandler m_onCreate;
    FormHandler m_onShow;
    CloseQueryHandler m_onCloseQuery;
    CloseHandler m_onClose;
    FormHandler m_onDestroy;
    KeyHandler m_onKeyDown;
    FormHandler m_onResize;
};

// Creates a form and runs its create step, as the application's CreateForm did.
template <class T, class... Args>
T* createForm(Args&&... args)
{
    T* form = new T(std::forward<Args>(args)...);
    form->afterConstruction();
    return form;
}
