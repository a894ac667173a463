#pragma once

#include "designhittest.h"
#include "tlabel.h"

namespace db {
class Parameter;
}

// The caption label of a record or parameter panel: it remembers the field (or stored-procedure
// parameter) it captions, so the panel finds its companions, and can be moved and resized in
// design mode.
class TVqLabel : public TLabel {
    Q_OBJECT
    Q_PROPERTY(QString fieldname READ fieldname WRITE Setfieldname)
public:
    explicit TVqLabel(QWidget* parent = nullptr);

    const QString& fieldname() const { return m_fieldname; }
    void Setfieldname(const QString& name) { m_fieldname = name; }
    db::Parameter* Parm() const { return m_parm; } // not owned
    void SetParm(db::Parameter* parm) { m_parm = parm; }
    bool ShowDesign() const { return m_design; }
    void SetShowDesign(bool on);

    // what a mouse position (client coordinates) means to the designer
    ui::HitZone HitTest(const QPoint& pos) const;

private:
    QString m_fieldname;
    db::Parameter* m_parm = nullptr;
    bool m_design = false;
};
