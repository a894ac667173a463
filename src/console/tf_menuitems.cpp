#include "tf_menuitems.h"

#include "tvqadoquery.h"

Tf_menuitems::Tf_menuitems(QWidget* owner)
    : MenuRowEditor(owner)
{
    setObjectName(QStringLiteral("f_menuitems"));
    setCaption(QStringLiteral("菜單組維護"));
    q_menu->SetCommandText(QStringLiteral("Select * from Sysmenu where isnull(prname,'')='' order by height "));
}

void Tf_menuitems::doCreate()
{
    MenuRowEditor::doCreate();
    q_menu->open();
}
