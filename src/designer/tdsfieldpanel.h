#pragma once

#include "tpanel.h"

#include "fieldtype.h"

class TDataSource;
class TEdit;
class TLabel;
class TSpeedButton;

namespace db {
class Connection;
}

// A labelled lookup field in one panel (initial-stock and bill-of-materials windows): a caption,
// a text box and, once a lookup statement is given, a "..." button. The button opens the date
// picker for date fields, else the SQL browser on SqlText; the chosen row's KeyField column
// becomes Text. The text box frames itself red while it has the focus.
class TDsFieldpanel : public TPanel {
    Q_OBJECT
public:
    explicit TDsFieldpanel(QWidget* parent = nullptr);

    db::FieldType DataType() const { return m_dataType; }
    void SetDataType(db::FieldType type) { m_dataType = type; }
    const QString& KeyField() const { return m_keyField; }
    void SetKeyField(const QString& name) { m_keyField = name; }
    const QString& LabCap() const { return m_labCap; }
    void SetLabCap(const QString& caption);
    QString Text() const;
    void SetText(const QString& text);
    const QString& SqlText() const { return m_sqlText; }
    // a non-empty statement shows the lookup button
    void SetSqlText(const QString& sql);
    // The connection the lookup runs on: the system connection unless one is given.
    db::Connection* Connection() const;
    void SetConnection(db::Connection* connection) { m_connection = connection; }

    // the button's click
    void Lookup();

    TLabel* Label() const { return m_label; }
    TEdit* Edit() const { return m_edit; }
    TSpeedButton* Button() const { return m_button; }
    TDataSource* DataSource() const { return m_dataSource; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditEnter();
    void EditExit();

    db::FieldType m_dataType = db::FieldType::String;
    QString m_keyField;
    QString m_labCap;
    QString m_sqlText;
    db::Connection* m_connection = nullptr;
    TLabel* m_label;
    TEdit* m_edit;
    TSpeedButton* m_button;
    TDataSource* m_dataSource;
};
