#pragma once

#include "control.h"
#include "dataawarecontrol.h"
#include "fielddatalink.h"

#include <QPlainTextEdit>

// A multi-line text box bound to one field; it behaves as TDBEdit does.
class TDBMemo : public QPlainTextEdit, public ui::Control<TDBMemo>, public ui::DataAwareControl {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    TDataSource* dataSource() const override { return m_link.dataSource(); }
    void setDataSource(TDataSource* source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    db::Field* field() const { return m_link.field(); }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    bool modified() const { return m_modified; }
    QString text() const { return toPlainText(); }
    void updateRecord();
    void reset();

    void setOnKeyDown(ui::KeyHandler handler) { m_onKeyDown = std::move(handler); }

signals:
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    ui::FieldDataLink m_link;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_showing = false;
    bool m_entering = false;
    ui::KeyHandler m_onKeyDown;
};
