/*
 * Asks for a field name and one of two button options, and hands the answers back through its
 * controls. OkClick ends the dialog with mrOk once FieldName has text, while Cancel ends it
 * without any check. The choice isn't stored here: the caller reads the name and the radio buttons
 * after the dialog returns.
 */
#include "tf_fielddefine.h"

#include "modalresult.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tradiobutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

Tf_fielddefine::Tf_fielddefine(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("f_fielddefine"));
    setCaption(QStringLiteral("Field Define"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();

    auto* label = new TLabel(area);
    label->setObjectName(QStringLiteral("FieldName"));
    label->setCaption(QStringLiteral("FieldName:"));
    etFieldName = new TEdit(area);
    etFieldName->setObjectName(QStringLiteral("etFieldName"));
    GroupBox1 = new TGroupBox(area);
    GroupBox1->setObjectName(QStringLiteral("ConditionSelect"));
    GroupBox1->setCaption(QStringLiteral("Condition Select"));
    // Both buttons have the group box as parent, which is what makes them exclude each other.
    // Neither is ticked here.
    rbOnlyButton = new TRadioButton(GroupBox1);
    rbOnlyButton->setObjectName(QStringLiteral("OnlyButton"));
    rbOnlyButton->setCaption(QStringLiteral("OnlyButton"));
    rbIncludeButton = new TRadioButton(GroupBox1);
    rbIncludeButton->setObjectName(QStringLiteral("IncludeButton"));
    rbIncludeButton->setCaption(QStringLiteral("Include Button"));
    auto* group = new QHBoxLayout(GroupBox1);
    group->addWidget(rbOnlyButton);
    group->addWidget(rbIncludeButton);

    BitBtn1 = new TBitBtn(area);
    BitBtn1->setObjectName(QStringLiteral("Ok"));
    BitBtn1->setCaption(QStringLiteral("Ok"));
    BitBtn2 = new TBitBtn(area);
    BitBtn2->setObjectName(QStringLiteral("Cancel"));
    BitBtn2->setCaption(QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->addWidget(label, 0, 0);
    grid->addWidget(etFieldName, 0, 1);
    grid->addWidget(GroupBox1, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TBitBtn* button : {BitBtn1, BitBtn2}) {
        button->setMinimumSize(80, 26);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The window takes its size from the layout and can't be resized by hand.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { OkClick(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

// Outer blanks are dropped: " qty " gives "qty", and blanks alone give an empty name, which
// OkClick refuses.
QString Tf_fielddefine::FieldName() const
{
    return etFieldName->text().trimmed();
}

// Returns false and keeps the dialog open on an empty name, with the focus back in the edit box so
// typing can go on. The name gets no other check.
bool Tf_fielddefine::OkClick()
{
    if (FieldName().isEmpty()) {
        ui::Prompts::information(QStringLiteral("FieldName Can not Isempty,pls Input FieldName...... "));
        etFieldName->setFocus();
        return false;
    }
    setModalResult(ui::mrOk);
    return true;
}
