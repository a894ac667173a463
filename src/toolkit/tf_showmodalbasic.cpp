#include "tf_showmodalbasic.h"

#include "programdatamodule.h"
#include "translateform.h"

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

void Tf_ShowModalBasic::doShow()
{
    TForm::doShow();
    if (db::Connection* connection = TranslateConnection())
        TranslateForm(this, objectName(), *connection);
}

void Tf_ShowModalBasic::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        key = 0;
        close();
        return;
    }
    TForm::doKeyDown(key, modifiers);
}
