#pragma once

#include "tform.h"

#include <memory>

class TBitBtn;
class TDBGrid;
class TDBNavigator;
class TDataSource;
class TLabel;

namespace db {
class Connection;
class Query;
}

// "Show Design Result": the stored layout rows of one panel (SysCustForm) in a grid that edits
// and deletes them; a posted change goes to the database at once.
class Tf_ShowResult : public TForm {
    Q_OBJECT
public:
    explicit Tf_ShowResult(QWidget* owner = nullptr);
    ~Tf_ShowResult() override;

    void SetParentName(const QString& name) { m_parentName = name; }
    void SetFormName(const QString& name) { m_formName = name; }
    void SetConnection(db::Connection* connection) { m_connection = connection; } // not owned
    // opens the rows; an error while opening leaves the grid empty
    void OpenRows();
    db::Query* Rows() const { return m_rows.get(); }

    TDBNavigator* DBNavigator1;
    TDBGrid* DBGrid1;
    TLabel* Label1;
    TBitBtn* BtCancel;

protected:
    void doShow() override;

private:
    QString m_parentName;
    QString m_formName;
    db::Connection* m_connection = nullptr;
    std::unique_ptr<db::Query> m_rows;
    TDataSource* m_source = nullptr;
};
