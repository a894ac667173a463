/*
 * Builds a small modal dialog whose check boxes become plain bool values once the user confirms.
 * The constructor sets the starting ticks, BitBtn1Click copies four boxes into the public members
 * and closes with mrOk, and the other button closes with mrCancel without copying. A caller should
 * therefore take the members only after mrOk.
 */
#include "tf_formproperty.h"

#include "wordcaptions.h"

#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_FormProperty::TF_FormProperty(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("FormProperty"));
    setCaption(QStringLiteral("窗體屬性設定"));
    setPosition(poScreenCenter);
    setBorderStyle(bsDialog);
    resize(300, 230);

    PageControl1 = new TPageControl(client());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new TTabSheet(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setCaption(QStringLiteral("屬性選項"));
    PageControl1->addPage(TabSheet1);
    auto* options = new QVBoxLayout(TabSheet1);
    // Each box joins the layout as it is made, so the order of the calls below is the order on the
    // page.
    auto makeBox = [this, options](const char* name, const QString& caption, bool checked) {
        auto* box = new TCheckBox(TabSheet1);
        box->setObjectName(QString::fromLatin1(name));
        box->setCaption(caption);
        box->setChecked(checked);
        options->addWidget(box);
        return box;
    };
    cbSaveAfPrint = makeBox("cbSaveAfPrint", QStringLiteral("保存後列印"), false);
    cbSaveAfRef = makeBox("cbSaveAfRef", QStringLiteral("保存後刷新"), true);
    cbDeleAfRef = makeBox("cbDeleAfRef", QStringLiteral("刪除後刷新"), true);
    cbINShowForm = makeBox("cbINShowForm", QStringLiteral("是否顯示警示窗體"), false);
    options->addStretch(1);
    // Made by hand because makeBox would put it on the page among the options; this one sits
    // beside the buttons.
    cbSaveSetting = new TCheckBox(client());
    cbSaveSetting->setObjectName(QStringLiteral("cbSaveSetting"));
    cbSaveSetting->setCaption(QStringLiteral("保存設定"));
    cbSaveSetting->setChecked(true);

    BitBtn1 = new TBitBtn(client());
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("確定"));
    BitBtn2 = new TBitBtn(client());
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbSaveSetting);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(client());
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

// Until this runs the members keep their initial false unless a caller sets them: cancelling at
// once leaves SaveAfRef false although its box starts ticked. cbSaveSetting is not copied, so its
// state has to be read from the box itself while the dialog exists.
void TF_FormProperty::BitBtn1Click()
{
    SaveAfPrint = cbSaveAfPrint->isChecked();
    SaveAfRef = cbSaveAfRef->isChecked();
    DeleAfRef = cbDeleAfRef->isChecked();
    INShowForm = cbINShowForm->isChecked();
    setModalResult(ui::mrOk);
}

void TF_FormProperty::doShow()
{
    Tf_ShowModalBasic::doShow();
    // The controls are paired with their caption names by hand, so one added in the constructor
    // needs its own pair here.
    ApplyWordCaptions(QStringLiteral("FormProperty"),
                      {{TabSheet1, QStringLiteral("Options")}, {cbSaveAfPrint, QStringLiteral("Print after saving")},
                       {cbSaveAfRef, QStringLiteral("Refresh after saving")}, {cbDeleAfRef, QStringLiteral("Refresh after deleting")},
                       {cbINShowForm, QStringLiteral("Show the warning window")}, {cbSaveSetting, QStringLiteral("Keep the settings")},
                       {BitBtn1, QStringLiteral("OK")}, {BitBtn2, QStringLiteral("Exit")}});
}
