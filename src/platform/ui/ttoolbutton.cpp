#include "ttoolbutton.h"

#include "actionlink.h"
#include "taction.h"
#include "timagelist.h"
#include "tform.h"
#include "tpopupmenu.h"
#include "ttoolbar.h"

#include <QAction>
#include <QMouseEvent>

TToolButton::TToolButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    // as on the desktop's tool bars: the Tab key runs through a window's fields, not its commands
    setFocusPolicy(Qt::NoFocus);
    if (auto* bar = qobject_cast<TToolBar*>(parent))
        bar->addButton(this);
}

void TToolButton::click()
{
    if (isEnabled() && !TForm::commitEditsFor(this))
        return;
    QToolButton::click();
}

void TToolButton::mousePressEvent(QMouseEvent* event)
{
    // a tool button takes no focus: the cell editor or text box the clerk typed into is still
    // open, and its text belongs to the command
    if (event->button() == Qt::LeftButton && isEnabled() && !TForm::commitEditsFor(this)) {
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

TToolBar* TToolButton::toolBar() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* bar = qobject_cast<TToolBar*>(w))
            return bar;
    return nullptr;
}

void TToolButton::setImageIndex(int index)
{
    m_imageIndex = index;
    refreshFromToolBar();
}

void TToolButton::refreshFromToolBar()
{
    TToolBar* bar = toolBar();
    if (!bar)
        return;
    setToolButtonStyle(bar->buttonStyle());
    if (bar->buttonWidth() > 0 && m_style != tbsSeparator && m_style != tbsDivider)
        setMinimumWidth(bar->buttonWidth());
    if (bar->buttonHeight() > 0)
        setMinimumHeight(bar->buttonHeight());
    TImageList* images = bar->images();
    if (action() && !action()->icon().isNull())
        return;
    if (images && m_imageIndex >= 0 && m_imageIndex < images->count()) {
        setIcon(images->icon(m_imageIndex));
        setIconSize(QSize(images->width(), images->height()));
    } else {
        setIcon(QIcon());
    }
}

void TToolButton::setStyle(Style style)
{
    m_style = style;
    setCheckable(style == tbsCheck);
    if (style == tbsSeparator || style == tbsDivider) {
        setEnabled(false);
        setFixedWidth(8);
        setText(QString());
    }
    if (style == tbsDropDown)
        setPopupMode(QToolButton::MenuButtonPopup);
}

void TToolButton::setDropdownMenu(TPopupMenu* menu)
{
    setMenu(menu);
    setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void TToolButton::setAction(TAction* action)
{
    if (!m_link)
        m_link = new ui::ActionLink(this);
    m_link->setAction(action);
    refreshFromToolBar();
}

TAction* TToolButton::action() const
{
    return m_link ? m_link->action() : nullptr;
}

void TToolButton::setVisible(bool visible)
{
    if (m_toolBarAction && m_toolBarAction->isVisible() != visible) {
        // the tool bar shows or hides the button; its own action would hand the button its
        // enabled state on the way, so it gets the button's
        m_toolBarAction->setEnabled(!testAttribute(Qt::WA_ForceDisabled));
        m_toolBarAction->setVisible(visible);
        return;
    }
    QToolButton::setVisible(visible);
}

bool TToolButton::visible() const
{
    return m_toolBarAction ? m_toolBarAction->isVisible() : !isHidden();
}
