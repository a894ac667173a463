#include "tf_menuitem.h"

#include "tvqadoquery.h"

#include "field.h"
#include "shortcut.h"
#include "tcombobox.h"
#include "tlabel.h"

Tf_menuitem::Tf_menuitem(const QString& parentName, QWidget* owner)
    : MenuRowEditor(owner)
    , m_parentName(parentName)
{
    setObjectName(QStringLiteral("f_menuitem"));
    setCaption(QStringLiteral("菜單項定義"));
    q_menu->SetCommandText(QStringLiteral("select * from Sysmenu  where prname=:name order by height"));
    q_menu->paramByName(QStringLiteral("name")).setValue(parentName);

    QWidget* c = client();
    Label6 = new TLabel(c);
    Label6->setObjectName(QStringLiteral("ShortCut"));
    Label6->setCaption(QStringLiteral("快捷鍵:"));
    Label6->setGeometry(8, extraTop() + 5, 96, 20);
    cbShift = new TComboBox(c);
    cbShift->setObjectName(QStringLiteral("cbShift"));
    cbShift->setStyle(TComboBox::csDropDownList);
    cbShift->setItems({QStringLiteral("Ctrl"), QStringLiteral("Ctrl+Alt")});
    cbShift->setItemIndex(-1);
    cbShift->setGeometry(106, extraTop(), 90, 24);
    cbKey = new TComboBox(c);
    cbKey->setObjectName(QStringLiteral("cbKey"));
    cbKey->setStyle(TComboBox::csDropDownList);
    QStringList letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters << QString(QLatin1Char(letter));
    cbKey->setItems(letters);
    cbKey->setItemIndex(0);
    cbKey->setGeometry(202, extraTop(), 74, 24);

    q_menu->onNewRecord = [this](db::DataSet& set) { set.fieldByName(QStringLiteral("prname"))->setAsString(m_parentName); };
    q_menu->beforePost = [this](db::DataSet& set) {
        const QString name = set.fieldByName(QStringLiteral("name"))->asString().trimmed();
        set.fieldByName(QStringLiteral("formname"))->setAsString(QStringLiteral("f") + name);
        set.fieldByName(QStringLiteral("ShortCut"))->setAsInteger(ShortCutValue());
    };
}

int Tf_menuitem::ShortCutValue() const
{
    const QString modifier = cbShift->text();
    const QString key = cbKey->text();
    int modifiers = 0;
    if (modifier == QLatin1String("Ctrl"))
        modifiers = ui::ShortCut::Ctrl;
    else if (modifier == QLatin1String("Ctrl+Alt"))
        modifiers = ui::ShortCut::Ctrl | ui::ShortCut::Alt;
    if (!modifiers || key.isEmpty())
        return 0;
    return modifiers + key.at(0).unicode();
}

void Tf_menuitem::doShow()
{
    MenuRowEditor::doShow();
    if (!q_menu->isActive())
        q_menu->open();
}
