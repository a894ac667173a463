#pragma once

#include "tcolor.h"
#include "tmaskedit.h"

namespace db {
class Parameter;
}

// The value box of a stored-procedure parameter. Given its parameter it starts with a text that
// suits the parameter's type: strings empty, dates and times today's date, numbers "0", Boolean
// "false"; for other types (money, BCD, ...) it keeps its text.
class TVqParmEdit : public TMaskEdit {
    Q_OBJECT
    Q_PROPERTY(int readOnlycolor READ readOnlycolor WRITE SetreadOnlycolor)
public:
    explicit TVqParmEdit(QWidget* parent = nullptr);

    db::Parameter* Parm() const { return m_parm; } // not owned
    void SetParm(db::Parameter* parm);
    ui::TColor readOnlycolor() const { return m_readOnlyColor; }
    void SetreadOnlycolor(ui::TColor color) { m_readOnlyColor = color; }
    // the flat look: no 3-D border, not taken from the parent
    bool Ctl3D() const { return m_ctl3D; }
    bool ParentCtl3D() const { return m_parentCtl3D; }
    // the character shown for each typed one (null: the text shows)
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar c);

private:
    db::Parameter* m_parm = nullptr;
    ui::TColor m_readOnlyColor = ui::clMoneyGreen;
    bool m_ctl3D = false;
    bool m_parentCtl3D = false;
    QChar m_passwordChar;
};
