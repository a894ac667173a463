#pragma once

#include "control.h"

#include <QPushButton>
namespace ui {
class ActionLink;
}
class TAction;

// A push button. A modal result other than mrNone closes the modal form it stands on with that result when clicked.
// Enter (either key) on the focused button presses it, as Space does: the desktop convention the
// windows rely on when Enter moves the focus to a button.
class TButton : public QPushButton, public ui::Control<TButton> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TButton(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }
    bool isDefault() const { return QPushButton::isDefault(); }
    // Esc presses a cancel button
    bool cancel() const { return m_cancel; }
    void setCancel(bool on) { m_cancel = on; }
    // Binds the button to an action: it takes caption, hint, enabled and visible from it and runs
    // it when clicked.
    void setAction(TAction* action);
    TAction* action() const;
    // Presses the button from code.
    void click() { QPushButton::click(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_modalResult = 0;
    bool m_cancel = false;
    ui::ActionLink* m_link = nullptr;
};
