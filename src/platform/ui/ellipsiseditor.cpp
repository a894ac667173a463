/*
 * Lays out a frameless text box, which takes the spare width, beside a button whose clicks are
 * passed on as buttonClicked().
 */
#include "ellipsiseditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace ui {

EllipsisEditor::EllipsisEditor(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setFrame(false);
    m_button->setText(QStringLiteral("..."));
    m_button->setObjectName(QStringLiteral("ellipsis"));
    // Clicking the button leaves the keyboard focus in the text box.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &EllipsisEditor::buttonClicked);
}

} // namespace ui
