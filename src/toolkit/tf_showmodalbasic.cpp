/*
 * Gives modal dialogs their shared behaviour: a button row whose clicks end the dialog, captions
 * translated at each showing, and Esc to close. Translation looks up rows by the object name held
 * at that moment, so a subclass that sets its own name gets its own captions.
 */
#include "tf_showmodalbasic.h"

#include "programdatamodule.h"
#include "translateform.h"

#include "tbitbtn.h"

#include <QBoxLayout>

Tf_ShowModalBasic::Tf_ShowModalBasic(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_ShowModalBasic"));
    setKeyPreview(true);
}

db::Connection* Tf_ShowModalBasic::TranslateConnection() const
{
    if (m_connection)
        return m_connection;
    return ProgramConnection();
}

void Tf_ShowModalBasic::AddOkExitButtons(QBoxLayout* layout, TBitBtn*& ok, TBitBtn*& exit)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok = new TBitBtn(client());
    // TranslateForm matches both buttons by these names, ignoring letter case; a renamed button no
    // longer finds its caption row.
    ok->setObjectName(QStringLiteral("OK"));
    ok->setCaption(QStringLiteral("確定"));
    exit = new TBitBtn(client());
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setCaption(QStringLiteral("退出"));
    exit->setCancel(true);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(ok, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    connect(exit, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

void Tf_ShowModalBasic::doShow()
{
    TForm::doShow();
    if (db::Connection* connection = TranslateConnection())
        TranslateForm(this, objectName(), *connection);
}

void Tf_ShowModalBasic::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        // Zero marks the key as used up, and the return keeps TForm from handling it too.
        key = 0;
        close();
        return;
    }
    TForm::doKeyDown(key, modifiers);
}
