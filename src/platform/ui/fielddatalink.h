#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "shownrecords.h"
#include "tdatasource.h"

namespace db {
class DataSet;
class Field;
}

namespace ui {

// The link of a data-aware control to one field of a data source's data set: it finds the field
// by name whenever the data set opens and calls the control back when it has to show the field
// again (onDataChange), when editing starts or ends (onEditingChange) and when the data set is
// about to post and the control must write what the user typed (onUpdateData).
class FieldDataLink {
public:
    FieldDataLink();
    ~FieldDataLink();
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    TDataSource* dataSource() const { return m_source; }
    void setDataSource(TDataSource* source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);

    db::DataSet* dataSet() const;
    // the bound field, nullptr while the data set is closed or lacks it
    db::Field* field() const;
    bool active() const;
    bool editing() const;
    // the data set takes edits and the field is not read-only
    bool canModify() const;
    // Puts the data set into edit state when it may (the source's autoEdit); answers editing().
    // The control is not sent onDataChange meanwhile, so it keeps what the user has just typed.
    bool edit();

    std::function<void()> onDataChange;
    std::function<void()> onEditingChange;
    std::function<void()> onUpdateData;
    std::function<void()> onActiveChange;

private:
    void attach();
    void detach();
    void resolve();
    void refresh();
    void dataChanged();
    void forget();

    QPointer<TDataSource> m_source;
    QString m_fieldName;
    db::Field* m_field = nullptr;
    int m_listener = 0;
    bool m_startingEdit = false;
    ShownRecords m_shown; // the record shown at the last open
};

} // namespace ui
