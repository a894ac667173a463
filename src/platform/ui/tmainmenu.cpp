/*
 * Builds a menu bar around a root item whose container is the bar itself, so top-level items
 * appear directly in it.
 */
#include "tmainmenu.h"

#include "menubarstyle.h"
#include "tmenuitem.h"

TMainMenu::TMainMenu(QWidget* parent)
    : QMenuBar(parent)
    , m_items(new TMenuItem(this))
{
    m_items->setObjectName(QStringLiteral("Items"));
    m_items->setContainer(this);
    auto* style = new MenuBarStyle;
    // setStyle() does not take ownership; as a child, the style is deleted with the bar.
    style->setParent(this);
    setStyle(style);
}

TImageList* TMainMenu::images() const
{
    return m_items->images();
}

void TMainMenu::setImages(TImageList* images)
{
    m_items->setImages(images);
}
