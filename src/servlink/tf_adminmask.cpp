/*
 * Builds the small modal dialog that takes a new admin password twice and hands it back to its
 * opener. The constructor lays out two masked rows and two buttons. The confirming button goes
 * through BitBtn1Click, which sets mrOk after both checks pass, while the other button carries
 * mrCancel itself. The caller reads password() after showModal has returned mrOk, while the dialog
 * still exists.
 */
#include "tf_adminmask.h"

#include "prompts.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"

Tf_AdminMask::Tf_AdminMask(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_AdminMask"));
    setCaption(QStringLiteral("設定系統管理員密碼"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(380, 160);

    QWidget* c = client();
    // The label and edit pointers are taken by reference, so each call fills the members passed to
    // it. The label sits 3 pixels below its box to line up with the text: for top 56 it starts at
    // 59.
    const auto row = [c](TLabel*& label, TEdit*& edit, const char* labelName, const QString& caption,
                         const char* editName, int top) {
        label = new TLabel(c);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setCaption(caption);
        label->setGeometry(24, top + 3, 150, 20);
        edit = new TEdit(c);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setGeometry(180, top, 170, 24);
        edit->setPasswordChar(QLatin1Char('*'));
    };
    row(Label1, Edit1, "Label1", QStringLiteral("admin 的新密碼:"), "Edit1", 20);
    row(Label2, Edit2, "Label2", QStringLiteral("確認新密碼:"), "Edit2", 56);

    BitBtn1 = new TBitBtn(c);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setCaption(QStringLiteral("確定"));
    BitBtn1->setGeometry(80, 104, 96, 28);
    BitBtn2 = new TBitBtn(c);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setCaption(QStringLiteral("取消"));
    BitBtn2->setGeometry(204, 104, 96, 28);
    BitBtn2->setModalResult(ui::mrCancel);
    BitBtn2->setCancel(true);
    // BitBtn1 gets no modal result of its own, since that could end the dialog before the two
    // boxes have been compared.
    connect(BitBtn1, &QPushButton::clicked, this, &Tf_AdminMask::BitBtn1Click);
}

QString Tf_AdminMask::password() const
{
    return Edit1->text();
}

void Tf_AdminMask::BitBtn1Click()
{
    if (Edit1->text().isEmpty()) {
        ui::Prompts::showMessage(QStringLiteral("密碼不能為空......"));
        return;
    }
    if (Edit1->text() != Edit2->text()) {
        ui::Prompts::showMessage(QStringLiteral("兩次輸入的密碼不一致......"));
        // Only the repetition is cleared; the first entry stays for another try.
        Edit2->clear();
        return;
    }
    setModalResult(ui::mrOk);
}
