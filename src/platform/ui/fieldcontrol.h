#pragma once

#include "control.h"
#include "dataawarecontrol.h"
#include "fielddatalink.h"

#include <functional>

class QKeyEvent;

namespace ui {

// What the controls bound to one field of a data source share: the link to (data source,
// field) with its accessors, and the key hook that may swallow a key before the control sees it.
class FieldControl : public DataAwareControl {
public:
    TDataSource* dataSource() const override { return m_link.dataSource(); }
    void setDataSource(TDataSource* source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    db::Field* field() const { return m_link.field(); }

    void setOnKeyDown(KeyHandler handler) { m_onKeyDown = std::move(handler); }

protected:
    ~FieldControl() = default;
    // Runs the key hook for a key press and answers the key it leaves; 0 when the hook
    // swallowed it (the event is then accepted).
    int keyDown(QObject* sender, QKeyEvent* event) const;
    // The key press of a control that edits the field's text: the key hook first, then Esc
    // with an unsaved change puts the field's value back (reset). True when the key was
    // handled here and the control's own handling must not run.
    bool textKeyHandled(QObject* sender, QKeyEvent* event, bool modified, const std::function<void()>& reset) const;
    // A control that cannot change its field is no stop of the Tab key; a click still focuses
    // it, so its text can be selected and copied.
    static void applyTabStop(QWidget* control, bool readOnly);

    FieldDataLink m_link;

private:
    KeyHandler m_onKeyDown;
};

} // namespace ui
