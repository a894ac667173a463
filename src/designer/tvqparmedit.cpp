/*
 * Ties an edit to a procedure parameter, fills in a starting text by the parameter's type, and
 * turns password display on or off.
 */
#include "tvqparmedit.h"

#include "formatsettings.h"
#include "parameter.h"

#include <QDate>

TVqParmEdit::TVqParmEdit(QWidget* parent)
    : TMaskEdit(parent)
{
}

void TVqParmEdit::SetParm(db::Parameter* parm)
{
    // Stored before the null check, so a null parameter unbinds the edit but leaves its text
    // alone.
    m_parm = parm;
    if (!parm)
        return;
    switch (parm->dataType()) {
    case db::FieldType::String:
    case db::FieldType::FixedChar:
    case db::FieldType::Memo: // text arguments of the server's functions
        setText(QString());
        break;
    case db::FieldType::Date:
    case db::FieldType::Time:
    case db::FieldType::DateTime:
        setText(db::FormatSettings::current().formatDate(QDate::currentDate()));
        break;
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::Float:
        setText(QStringLiteral("0"));
        break;
    case db::FieldType::Boolean:
        setText(QStringLiteral("false"));
        break;
    default:
        break;
    }
}

void TVqParmEdit::SetPasswordChar(QChar c)
{
    m_passwordChar = c;
    // The null character is the switch back to plain text.
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}
