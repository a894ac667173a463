/*
 * Finds a row in a data set by one field's value and makes it the current one. SetDataSet comes
 * first: it fills the field box in field order, and Locate later uses the box's index as the
 * field's number. Showing the dialog translates the captions and reads the record count. Locate
 * sorts if asked, searches, and closes the dialog on success.
 */
#include "tf_loca.h"

#include "connection.h"
#include "programdatamodule.h"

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
#include <QGridLayout>
#include <QHBoxLayout>

TF_loca::TF_loca(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("F_loca"));
    setCaption(QStringLiteral("數據定位器"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();

    auto* fieldLabel = new TLabel(area);
    fieldLabel->setObjectName(QStringLiteral("FieldName"));
    fieldLabel->setCaption(QStringLiteral("字段名稱："));
    cbname = new TComboBox(area);
    cbname->setObjectName(QStringLiteral("cbname"));
    // The field can be chosen but not typed, so its index stands for a real field; the value box
    // below takes free text.
    cbname->setStyle(TComboBox::csDropDownList);
    cbname->setMinimumWidth(200);

    auto* valueLabel = new TLabel(area);
    valueLabel->setObjectName(QStringLiteral("LocateValue"));
    valueLabel->setCaption(QStringLiteral("定位數值："));
    cbvalue = new TComboBox(area);
    cbvalue->setObjectName(QStringLiteral("cbvalue"));
    cbvalue->setStyle(TComboBox::csDropDown);

    ckbSort = new TCheckBox(area);
    ckbSort->setObjectName(QStringLiteral("ckbSort"));
    ckbSort->setCaption(QStringLiteral("排序(是/否)"));
    rgSort = new TRadioGroup(area);
    rgSort->setObjectName(QStringLiteral("rgSort"));
    rgSort->setCaption(QStringLiteral("排序定義"));
    rgSort->setItems({QStringLiteral("升序"), QStringLiteral("降序")});
    rgSort->setColumns(2);
    rgSort->setItemIndex(0);

    auto* countLabel = new TLabel(area);
    countLabel->setObjectName(QStringLiteral("RecordCount"));
    countLabel->setCaption(QStringLiteral("當前表單記綠數為："));
    lbcount = new TLabel(area);
    lbcount->setObjectName(QStringLiteral("lbcount"));

    BitBtn1 = new TBitBtn(area);
    BitBtn1->setObjectName(QStringLiteral("OK"));
    BitBtn1->setCaption(QStringLiteral("確定"));
    BitBtn2 = new TBitBtn(area);
    BitBtn2->setObjectName(QStringLiteral("Exit"));
    BitBtn2->setCaption(QStringLiteral("退出"));

    // a grid of the controls: each row as high as its fonts need, the dialog as large as its rows
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(fieldLabel, 0, 0);
    grid->addWidget(cbname, 0, 1);
    grid->addWidget(valueLabel, 1, 0);
    grid->addWidget(cbvalue, 1, 1);
    grid->addWidget(ckbSort, 2, 0);
    grid->addWidget(rgSort, 2, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(countLabel);
    count->addWidget(lbcount, 1);
    grid->addLayout(count, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TBitBtn* button : {BitBtn1, BitBtn2}) {
        button->setMinimumSize(80, 26);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 2);
    // The column with the entry controls takes the spare width, and the labels keep theirs.
    grid->setColumnStretch(1, 1);
    // the dialog keeps the size its rows give it, also after the captions are translated
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { Locate(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { close(); });
}

// A null data set empties the box and sets the index to -1, which Locate treats as nothing chosen.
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
    // A data set without a connection is still usable: the built-in captions stay and the record
    // count is shown.
    if (db::Connection* connection = m_dataSet->connection()) {
        Translate(objectName(), *connection);
        TranslateSortGroup(*connection);
    }
    lbcount->setCaption(QString::number(m_dataSet->recordCount()));
}

void TF_loca::TranslateSortGroup(db::Connection& connection)
{
    // a radio group is no class the translation takes: its title and items have rows of their
    // own, named by what they say in English
    const auto caption = [&](const char* name, const QString& otherwise) {
        try {
            // within a savepoint: the failure swallowed here must not abort a caller's transaction
            QString text;
            connection.attempt([&] { text = ProgramFieldCaption(connection, objectName(), QString::fromLatin1(name)); });
            return text.isEmpty() ? otherwise : text;
        } catch (const db::Error&) {
            return otherwise;
        }
    };
    rgSort->setCaption(caption("SortOrder", rgSort->caption()));
    // The chosen direction is remembered and set again, because replacing the items may reset the
    // selection.
    const int index = rgSort->itemIndex();
    // Both old items are read as fallbacks while the list is being built, before setItems replaces
    // them.
    rgSort->setItems({caption("Ascending", rgSort->items().value(0)), caption("Descending", rgSort->items().value(1))});
    rgSort->setItemIndex(index);
}

// Returns false without a message when there is nothing to search or no row matches.
bool TF_loca::Locate()
{
    const int index = cbname->itemIndex();
    // The field count is checked again because the fields may have changed since SetDataSet filled
    // the box.
    if (!m_dataSet || !m_dataSet->isActive() || index < 0 || index >= m_dataSet->fieldCount())
        return false;
    const QString name = m_dataSet->field(index)->fieldName().trimmed();
    // Sorting comes before the search, so the first match is the first in the new order. With
    // field price and the second item chosen the sort is "price DESC". The new order remains even
    // when no row is found.
    if (ckbSort->isChecked())
        m_dataSet->setSort(name + (rgSort->itemIndex() == 1 ? QStringLiteral(" DESC") : QStringLiteral(" ASC ")));
    bool found = false;
    try {
        // The value goes in as text, and its conversion to the field's type can fail. Just that
        // error is handled here; others pass on to the caller.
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

// Leads Enter from the field box to the value box and on to OK. Setting key to 0 marks it as used,
// and the return keeps it from the base class. Other keys, and Enter elsewhere, go to the base
// class.
void TF_loca::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        // An editable combo box can give the focus to its inner line edit, so a focused child
        // counts as the box itself.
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
