#pragma once

#include "tcheckbox.h"

namespace db {
class Parameter;
}

// The check box of a Boolean stored-procedure parameter.
class TVqSpParcheckbox : public TCheckBox {
    Q_OBJECT
public:
    explicit TVqSpParcheckbox(QWidget* parent = nullptr);

    db::Parameter* Parm() const { return m_parm; } // not owned
    void SetParm(db::Parameter* parm) { m_parm = parm; }

private:
    db::Parameter* m_parm = nullptr;
};
