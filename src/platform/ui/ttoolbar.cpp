/*
 * Holds the settings the buttons share; a change to one that affects them goes through
 * refreshButtons(), which has the buttons read the settings back. Buttons enter through
 * insertButton(), which gives them a place as a tool bar action and tells the button about it. No
 * separate list is kept: buttons() is read from the tool bar's actions.
 */
#include "ttoolbar.h"

#include "timagelist.h"
#include "ttoolbutton.h"

#include <QAction>
#include <QWidgetAction>

TToolBar::TToolBar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

void TToolBar::setImages(TImageList* images)
{
    if (m_images == images)
        return;
    // Otherwise changes of the former image list would still refresh these buttons.
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images)
        connect(images, &TImageList::changed, this, &TToolBar::refreshButtons);
    refreshButtons();
}

void TToolBar::setList(bool on)
{
    m_list = on;
    refreshButtons();
}

void TToolBar::setShowCaptions(bool on)
{
    m_showCaptions = on;
    refreshButtons();
}

void TToolBar::setButtonWidth(int width)
{
    m_buttonWidth = width;
    refreshButtons();
}

void TToolBar::setButtonHeight(int height)
{
    m_buttonHeight = height;
    refreshButtons();
}

Qt::ToolButtonStyle TToolBar::buttonStyle() const
{
    if (!m_showCaptions)
        return Qt::ToolButtonIconOnly;
    return m_list ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon;
}

void TToolBar::addButton(TToolButton* button)
{
    insertButton(-1, button);
}

void TToolBar::insertButton(int index, TToolButton* button)
{
    const QList<QAction*> all = actions();
    QAction* before = nullptr;
    // The index counts tool buttons, not other actions. With three buttons, index 1 goes before
    // the second one; index 3 or a negative index leaves before null and appends.
    if (index >= 0) {
        const QList<TToolButton*> current = buttons();
        if (index < current.size())
            for (QAction* a : all)
                if (auto* wa = qobject_cast<QWidgetAction*>(a); wa && widgetForAction(a) == current.at(index))
                    before = a;
    }
    QAction* place = before ? insertWidget(before, button) : addWidget(button);
    button->setToolBarAction(place);
    // Comes after the insertion, because the button finds its tool bar through its parents.
    button->refreshFromToolBar();
}

QList<TToolButton*> TToolBar::buttons() const
{
    QList<TToolButton*> out;
    for (QAction* a : actions())
        if (auto* b = qobject_cast<TToolButton*>(widgetForAction(a)))
            out << b;
    return out;
}

void TToolBar::refreshButtons()
{
    for (TToolButton* b : buttons())
        b->refreshFromToolBar();
}

TToolButton* TToolBar::addButton(const QString& name, const QString& caption, const QString& hint)
{
    // The constructor appends the button itself when its parent is a tool bar, so adding it again
    // here would give it a second place.
    auto* button = new TToolButton(this);
    button->setObjectName(name);
    button->setCaption(caption);
    if (!hint.isEmpty())
        button->setHint(hint);
    return button;
}
