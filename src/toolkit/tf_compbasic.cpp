/*
 * Gives the tool dialogs their shared translation call and their Esc handling, which acts before
 * the base form sees the key.
 */
#include "tf_compbasic.h"

#include "translateform.h"

Tf_CompBasic::Tf_CompBasic(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_CompBasic"));
    setKeyPreview(true);
}

void Tf_CompBasic::Translate(const QString& formname, db::Connection& connection)
{
    TranslateForm(this, formname, connection);
}

void Tf_CompBasic::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        // Zeroing the key marks it as used up, so the caller does not act on it again.
        key = 0;
        close();
        return;
    }
    TForm::doKeyDown(key, modifiers);
}
