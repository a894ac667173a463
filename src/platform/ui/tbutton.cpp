/*
 * Passes a click on to the form as a modal result and makes Enter press the focused button. An
 * action is bound through a link object that is created on first use and kept for later actions.
 */
#include "tbutton.h"

#include "actionlink.h"
#include "tform.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_modalResult == 0)
            return;
        // The nearest enclosing TForm gets the result, so a button inside nested panels works too.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* form = qobject_cast<TForm*>(w)) {
                form->setModalResult(m_modalResult);
                break;
            }
    });
}

void TButton::setAction(TAction* action)
{
    if (!m_link)
        m_link = new ui::ActionLink(this);
    m_link->setAction(action);
}

TAction* TButton::action() const
{
    return m_link ? m_link->action() : nullptr;
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, which must not count as a held modifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        event->accept();
        // Repeats from a held key are swallowed, so one press clicks once.
        if (!event->isAutoRepeat() && isEnabled())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
