#include "tmainmenu.h"

#include "tmenuitem.h"

TMainMenu::TMainMenu(QWidget* parent)
    : QMenuBar(parent)
    , m_items(new TMenuItem(this))
{
    m_items->setObjectName(QStringLiteral("Items"));
    m_items->setContainer(this);
}

TImageList* TMainMenu::images() const
{
    return m_items->images();
}

void TMainMenu::setImages(TImageList* images)
{
    m_items->setImages(images);
}
