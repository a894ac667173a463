#include "tf_loca.h"

#include "dataset.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tcombobox.h"
#include "tlabel.h"
#include "tradiogroup.h"

#include <QApplication>

TF_loca::TF_loca(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("F_loca"));
    setCaption(QStringLiteral("數據定位器"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();
    area->setFixedSize(300, 200);

    auto* fieldLabel = new TLabel(area);
    fieldLabel->setObjectName(QStringLiteral("Label1"));
    fieldLabel->setCaption(QStringLiteral("字段名稱："));
    fieldLabel->setBounds(12, 14, 70, 17);
    cbname = new TComboBox(area);
    cbname->setObjectName(QStringLiteral("cbname"));
    cbname->setStyle(TComboBox::csDropDownList);
    cbname->setBounds(84, 10, 200, 24);

    auto* valueLabel = new TLabel(area);
    valueLabel->setObjectName(QStringLiteral("Label2"));
    valueLabel->setCaption(QStringLiteral("定位數值："));
    valueLabel->setBounds(12, 46, 70, 17);
    cbvalue = new TComboBox(area);
    cbvalue->setObjectName(QStringLiteral("cbvalue"));
    cbvalue->setStyle(TComboBox::csDropDown);
    cbvalue->setBounds(84, 42, 200, 24);

    ckbSort = new TCheckBox(area);
    ckbSort->setObjectName(QStringLiteral("ckbSort"));
    ckbSort->setCaption(QStringLiteral("排序(是/否)"));
    ckbSort->setBounds(12, 80, 100, 20);
    rgSort = new TRadioGroup(area);
    rgSort->setObjectName(QStringLiteral("rgSort"));
    rgSort->setCaption(QStringLiteral("排序定義"));
    rgSort->setItems({QStringLiteral("升序"), QStringLiteral("降序")});
    rgSort->setColumns(2);
    rgSort->setItemIndex(0);
    rgSort->setBounds(120, 72, 164, 44);

    auto* countLabel = new TLabel(area);
    countLabel->setObjectName(QStringLiteral("Label3"));
    countLabel->setCaption(QStringLiteral("當前表單記綠數為："));
    countLabel->setBounds(12, 128, 130, 17);
    lbcount = new TLabel(area);
    lbcount->setObjectName(QStringLiteral("lbcount"));
    lbcount->setBounds(144, 128, 140, 17);

    BitBtn1 = new TBitBtn(area);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setCaption(QStringLiteral("確定"));
    BitBtn1->setBounds(60, 160, 80, 26);
    BitBtn2 = new TBitBtn(area);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setCaption(QStringLiteral("退出"));
    BitBtn2->setBounds(160, 160, 80, 26);

    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { Locate(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { close(); });
}

void TF_loca::SetDataSet(db::DataSet* dataSet)
{
    m_dataSet = dataSet;
    QStringList labels;
    if (dataSet)
        for (int i = 0; i < dataSet->fieldCount(); ++i)
            labels << dataSet->field(i)->displayLabel();
    cbname->setItems(labels);
    cbname->setItemIndex(labels.isEmpty() ? -1 : 0);
}

void TF_loca::doShow()
{
    Tf_CompBasic::doShow();
    if (!m_dataSet)
        return;
    if (db::Connection* connection = m_dataSet->connection())
        Translate(objectName(), *connection);
    lbcount->setCaption(QString::number(m_dataSet->recordCount()));
}

bool TF_loca::Locate()
{
    const int index = cbname->itemIndex();
    if (!m_dataSet || !m_dataSet->isActive() || index < 0 || index >= m_dataSet->fieldCount())
        return false;
    const QString name = m_dataSet->field(index)->fieldName().trimmed();
    if (ckbSort->isChecked())
        m_dataSet->setSort(name + (rgSort->itemIndex() == 1 ? QStringLiteral(" DESC") : QStringLiteral(" ASC ")));
    bool found = false;
    try {
        found = m_dataSet->locate(name, cbvalue->text(), db::LocateCaseInsensitive);
    } catch (const db::ConversionError& error) {
        // a value the field cannot hold matches no row; say why
        ui::Prompts::showMessage(error.message());
        return false;
    }
    if (!found)
        return false;
    ui::Prompts::current().beep();
    ui::Prompts::showMessage(QStringLiteral("已經成功的定位到你要的記錄......"));
    close();
    return true;
}

void TF_loca::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == cbname || (focus && cbname->isAncestorOf(focus))) {
            cbvalue->setFocus();
            key = 0;
            return;
        }
        if (focus == cbvalue || (focus && cbvalue->isAncestorOf(focus))) {
            BitBtn1->setFocus();
            key = 0;
            return;
        }
    }
    Tf_CompBasic::doKeyDown(key, modifiers);
}
